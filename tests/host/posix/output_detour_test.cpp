// Writes to a detoured descriptor land in the memory file, the descriptor
// is the pipe's again afterwards, and under a small file size limit nothing
// is detoured.
#include "host/posix/output_detour.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace kestrilon {
namespace {

void Write(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string ReadWaiting(int fd) {
  std::string bytes;
  char buffer[256];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

class Detour : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(ends_, O_CLOEXEC | O_NONBLOCK), 0); }
  void TearDown() override {
    close(ends_[0]);
    close(ends_[1]);
  }
  int ends_[2] = {-1, -1};
};

TEST_F(Detour, CatchesWhatIsWrittenDuringItAndGivesTheDescriptorBack) {
  OutputDetour detour(ends_[1]);
  Write(ends_[1], "before ");
  ASSERT_TRUE(detour.begin());
  Write(ends_[1], "an update");
  // The program's own writes go past it, to the terminal.
  Write(detour.terminal(), "own ");
  std::string caught = "kept ";
  detour.end(caught);
  EXPECT_EQ(caught, "kept an update");
  Write(ends_[1], "after");
  EXPECT_EQ(ReadWaiting(ends_[0]), "before own after");
  EXPECT_NE(fcntl(ends_[1], F_GETFD) & FD_CLOEXEC, 0) << "the descriptor lost close-on-exec";

  // The memory file starts empty for the next update.
  ASSERT_TRUE(detour.begin());
  Write(ends_[1], "next");
  caught.clear();
  detour.end(caught);
  EXPECT_EQ(caught, "next");
}

TEST_F(Detour, UnderASmallFileSizeLimitWritesGoStraightOn) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  OutputDetour detour(ends_[1]);
  const bool began = detour.begin();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_FALSE(began);
  Write(ends_[1], "straight");
  EXPECT_EQ(ReadWaiting(ends_[0]), "straight");
}

}  // namespace
}  // namespace kestrilon
