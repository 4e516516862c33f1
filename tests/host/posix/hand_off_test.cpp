// The hand-off of the committed batch file's bytes: to a descriptor and to
// a private file, and every place that is refused before the menu shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/common/hand_off.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

// Both the CRLF line ends and the quoted apostrophe must arrive unchanged. The text is 58 bytes
// long, which the file test below relies on when it picks lengths around it.
const std::string kBatch = "CLS\r\nedit 'Bob'\\''s'\r\necho Type X to Return to Main Menu\r\n";

// Collects bytes until read returns 0 or fails. On a pipe the 0 comes only once every write end is
// closed, so a caller must close its own write end or this blocks for ever.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

// Opened in binary so that CR and LF are compared as stored. A file that cannot be opened reads as
// an empty string, not as an error.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own per test, removed at the end.
class HandOffFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, and the same string then
    // holds the real folder name.
    std::string pattern = ::testing::TempDir() + "hand_off.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file as mktemp makes it: mode 0600, holding `content`.
  fs::path PrivateFile(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // file before the mode changes. Opening it truncates, which lets a test reuse a name.
    std::ofstream(path, std::ios::binary) << content;
    // Sets the whole mode instead of adding to it, so the result is 0600 whatever the umask was.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }

  fs::path dir_;
};

TEST(HandOffDescriptor, WritesTheExactBytesToAPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string why_not;
  // The descriptor is handed over as decimal text, the form in which ToDescriptor parses and
  // checks it.
  auto hand_off = HandOff::ToDescriptor(std::to_string(ends[1]), why_not);
  ASSERT_NE(hand_off, nullptr) << why_not;
  EXPECT_EQ(hand_off->Deliver(kBatch, why_not), 0);
  // ReadAll below sees the end of the pipe only after this close. The batch is small enough for
  // the pipe to hold, so Deliver can finish before anything reads.
  close(ends[1]);
  EXPECT_EQ(ReadAll(ends[0]), kBatch);
  close(ends[0]);
}

TEST(HandOffDescriptor, ANonBlockingPipeLargerThanItsBufferGetsEveryByte) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With O_NONBLOCK a full pipe makes write fail with EAGAIN, or take only part of the bytes,
  // instead of waiting. Deliver has to carry on from there until all is written.
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  std::string big;
  // Grows to at least 1,048,576 bytes, well past the 64 KiB a Linux pipe holds by default. The
  // numbered lines make a lost, repeated or swapped piece show up in the comparison.
  for (int i = 0; big.size() < 1 << 20; ++i) big += "echo line " + std::to_string(i) + "\r\n";
  std::string received;
  // The reader must be running before Deliver starts, since nothing else drains the pipe once it
  // is full.
  std::thread reader([&] { received = ReadAll(ends[0]); });
  std::string why_not;
  auto hand_off = HandOff::ToDescriptor(std::to_string(ends[1]), why_not);
  ASSERT_NE(hand_off, nullptr) << why_not;
  EXPECT_EQ(hand_off->Deliver(big, why_not), 0);
  // Closing the write end ends the thread's ReadAll, so it has to come before the join. `received`
  // is looked at only after the join, when the thread no longer writes to it.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received, big);
}

TEST(HandOffDescriptor, RefusesWhatIsNotADescriptorOpenForWriting) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // A number that was open a moment ago and now names nothing: it parses well and must fail at the
  // check of the descriptor itself.
  const int closed = dup(ends[1]);
  close(closed);
  const struct {
    std::string number;
    const char* why;
  } kCases[] = {
      {"", "descriptor number"},
      {"abc", "descriptor number"},
      {"3x", "descriptor number"},
      {"-1", "descriptor number"},
      {"99999999999", "descriptor number"},
      {std::to_string(ends[0]), "open for writing"},  // the read end
      {std::to_string(closed), "open for writing"},
  };
  // The first five cases fail as numbers; 99999999999 is one of them because it is beyond a 32-bit
  // int, whose limit is 2147483647. The last two are proper numbers, refused for what they name.
  for (const auto& c : kCases) {
    std::string why_not;
    EXPECT_EQ(HandOff::ToDescriptor(c.number, why_not), nullptr) << c.number;
    EXPECT_NE(why_not.find(c.why), std::string::npos) << c.number << ": " << why_not;
  }
  close(ends[0]);
  close(ends[1]);
}

TEST(HandOffDescriptor, AClosedPipeIsAnErrorNotASilentLoss) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string why_not;
  auto hand_off = HandOff::ToDescriptor(std::to_string(ends[1]), why_not);
  ASSERT_NE(hand_off, nullptr) << why_not;
  // Closed after ToDescriptor has accepted the write end, so that the failure comes up in Deliver
  // and not in the earlier check.
  close(ends[0]);
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. Ignored,
  // it leaves write to fail with EPIPE, which Deliver can report.
  signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(hand_off->Deliver(kBatch, why_not), 57);  // "Device I/O error"
  EXPECT_NE(why_not.find("descriptor " + std::to_string(ends[1]) + ": Broken pipe"), std::string::npos) << why_not;
  signal(SIGPIPE, SIG_DFL);
  close(ends[1]);
}

TEST_F(HandOffFiles, ReplacesWhatThePrivateFileHeld) {
  // Older contents shorter and longer than the batch: none of it is left.
  const std::string kOlder[] = {"", "short\n", std::string(kBatch.size() + 1, 'o'), std::string(10 * 1024, 'o')};
  for (const std::string& older : kOlder) {
    // Older contents of the batch's own length would be overwritten exactly and could not show a
    // missing truncation. The 59-byte case is the tightest: a single 'o' would be left over.
    ASSERT_NE(older.size(), kBatch.size());
    const fs::path path = PrivateFile("handed", older);
    std::string why_not;
    auto hand_off = HandOff::ToFile(path.string(), why_not);
    ASSERT_NE(hand_off, nullptr) << why_not;
    EXPECT_EQ(hand_off->Deliver(kBatch, why_not), 0);
    // The hand-off is gone before the file is read, so the check sees the file in its final state.
    hand_off.reset();
    EXPECT_EQ(FileText(path), kBatch) << older.size() << " bytes before";
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
}

// Each case departs from a private file in one way, so the message can be tied to that one cause.
// The files hold "keep" to show afterwards that a refusal did not truncate them.
TEST_F(HandOffFiles, RefusesEveryFileThatIsNotPrivate) {
  const fs::path private_file = PrivateFile("private", "keep");
  const fs::path readable = PrivateFile("readable", "keep");
  fs::permissions(readable, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  const fs::path link = dir_ / "link";
  // The target would be accepted under its own name, so only the link can be the reason for the
  // refusal.
  fs::create_symlink(private_file, link);
  const fs::path hard_link = dir_ / "hard";
  // The mode stays 0600; what differs is that the file now has two names, so its bytes could be
  // reached through the other one.
  fs::create_hard_link(PrivateFile("linked", "keep"), hard_link);
  const fs::path group_readable = PrivateFile("group-readable", "keep");
  fs::permissions(group_readable, fs::perms::group_read, fs::perm_options::add);
  const fs::path group_writable = PrivateFile("group-writable", "keep");
  fs::permissions(group_writable, fs::perms::group_write, fs::perm_options::add);
  const fs::path others_writable = PrivateFile("others-writable", "keep");
  fs::permissions(others_writable, fs::perms::others_write, fs::perm_options::add);
  const fs::path executable = PrivateFile("group-executable", "keep");
  fs::permissions(executable, fs::perms::group_exec, fs::perm_options::add);
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO that has a reader opens for writing at once: its type refuses it.
  const fs::path read_fifo = dir_ / "read-fifo";
  ASSERT_EQ(mkfifo(read_fifo.c_str(), 0600), 0);
  // O_NONBLOCK lets the read end open without waiting for a writer. It must stay open through the
  // loop, or this FIFO would fail like the one without a reader.
  const int reader = open(read_fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const struct {
    fs::path path;
    const char* why;
  } kCases[] = {
      {dir_ / "missing", "No such file"},  // never created here
      {readable, "not a private file"},
      {link, "Too many levels"},  // a link is not followed
      {hard_link, "not a private file"},
      {fifo, "No such device"},  // no reader: the open failed instead of blocking
      {read_fifo, "not a regular file"},
      {group_readable, "not a private file"},
      {group_writable, "not a private file"},
      {others_writable, "not a private file"},
      {executable, "not a private file"},
      {dir_, "Is a directory"},
  };
  for (const auto& c : kCases) {
    std::string why_not;
    EXPECT_EQ(HandOff::ToFile(c.path.string(), why_not), nullptr) << c.path;
    EXPECT_NE(why_not.find(c.why), std::string::npos) << c.path << ": " << why_not;
  }
  // A missing file is refused, not created.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_EQ(FileText(private_file), "keep");
  for (const fs::path& kept : {group_readable, group_writable, others_writable, executable})
    EXPECT_EQ(FileText(kept), "keep") << kept;
  char nothing[8];
  // With no writer left, an empty FIFO reads as 0. Bytes in it would give a positive count, and a
  // write end still open would give -1, so this also shows that the refused descriptor was closed.
  EXPECT_EQ(read(reader, nothing, sizeof nothing), 0);  // nothing was written into the FIFO
  close(reader);
}

}  // namespace
}  // namespace kestrilon
