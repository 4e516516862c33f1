// The hand-off on Windows: the exact bytes of the batch file to a C runtime
// descriptor and to the file X.BAT made for it, and every place refused
// before the menu shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/common/hand_off.h"
#include "host/windows/wide_text.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

// CR LF line ends and a lone LF: a descriptor left in text mode would turn
// each LF into CR LF.
const std::string kBatch = "CLS\r\necho a ^& b 100%%\r\nline\nend\r\necho Type X to Return to Main Menu\r\n";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own per test, with a name beyond the ANSI code page so
// that the path must reach Windows as UTF-16.
class WindowsHandOff : public ::testing::Test {
 protected:
  WindowsHandOff() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / (L"kestrilon-hand-off-\u7530\u4E2D-Jos\u00E9-" +
                                        std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~WindowsHandOff() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path FileHolding(const std::wstring& name, const std::string& content) const {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Utf8(const fs::path& path) { return Utf8FromWide(path.wstring()); }

  fs::path dir_;
};

TEST_F(WindowsHandOff, AFileIsEmptiedThenHoldsExactlyTheBatch) {
  // The old content is longer than the batch: without emptying, its tail
  // would stay after the new bytes.
  const fs::path path = FileHolding(L"run.bat", std::string(3 * kBatch.size(), 'Z') + "\r\necho OLD TAIL\r\n");
  std::string why_not;
  auto hand_off = HandOff::ToFile(Utf8(path), why_not);
  ASSERT_NE(hand_off, nullptr) << why_not;
  EXPECT_EQ(hand_off->Deliver(kBatch, why_not), 0) << why_not;
  hand_off.reset();
  EXPECT_EQ(FileText(path), kBatch);
}

TEST_F(WindowsHandOff, ADescriptorInTextModeStillGetsTheExactBytes) {
  const fs::path path = FileHolding(L"by-descriptor.bat", "");
  const int fd = _wopen(path.wstring().c_str(), _O_WRONLY | _O_TEXT);
  ASSERT_GE(fd, 0);
  std::string why_not;
  auto hand_off = HandOff::ToDescriptor(std::to_string(fd), why_not);
  ASSERT_NE(hand_off, nullptr) << why_not;
  EXPECT_EQ(hand_off->Deliver(kBatch, why_not), 0) << why_not;
  hand_off.reset();
  _close(fd);
  EXPECT_EQ(FileText(path), kBatch);
}

TEST_F(WindowsHandOff, ATextModePipeGetsTheExactBytes) {
  int ends[2];
  ASSERT_EQ(_pipe(ends, 1 << 16, _O_TEXT), 0);
  std::string why_not;
  auto hand_off = HandOff::ToDescriptor(std::to_string(ends[1]), why_not);
  ASSERT_NE(hand_off, nullptr) << why_not;
  EXPECT_EQ(hand_off->Deliver(kBatch, why_not), 0) << why_not;
  _close(ends[1]);
  _setmode(ends[0], _O_BINARY);
  std::string received;
  char buffer[4096];
  for (int got; (got = _read(ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(got));
  _close(ends[0]);
  EXPECT_EQ(received, kBatch);
}

TEST_F(WindowsHandOff, RefusesWhatIsNotAnOpenDescriptor) {
  const fs::path path = FileHolding(L"closed.bat", "");
  const int closed = _wopen(path.wstring().c_str(), _O_WRONLY | _O_BINARY);
  ASSERT_GE(closed, 0);
  _close(closed);
  const struct {
    std::string number;
    const char* why;
  } kCases[] = {
      {"", "descriptor number"},
      {"x1", "descriptor number"},
      {"-1", "descriptor number"},
      {"99999999999", "descriptor number"},
      {std::to_string(closed), "not a descriptor open for writing"},
      {"1999", "not a descriptor open for writing"},
  };
  for (const auto& c : kCases) {
    std::string why_not;
    EXPECT_EQ(HandOff::ToDescriptor(c.number, why_not), nullptr) << c.number;
    EXPECT_NE(why_not.find(c.why), std::string::npos) << c.number << ": " << why_not;
  }
}

TEST_F(WindowsHandOff, RefusesAMissingFileAFolderAndADeviceAndCreatesNothing) {
  const fs::path missing = dir_ / L"missing.bat";
  const struct {
    std::string path;
    const char* why;
  } kCases[] = {
      {Utf8(missing), "--hand-off-file"},  // never created here
      {Utf8(dir_), "--hand-off-file"},
      {"NUL", "not a regular file"},
      {Utf8(dir_ / L"NUL"), "not a regular file"},  // the device, in any folder
  };
  for (const auto& c : kCases) {
    std::string why_not;
    EXPECT_EQ(HandOff::ToFile(c.path, why_not), nullptr) << c.path;
    EXPECT_NE(why_not.find(c.why), std::string::npos) << c.path << ": " << why_not;
  }
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(WindowsHandOff, AWriteThatFailsIsAnErrorNotASilentLoss) {
  // The read end of a pipe takes no bytes.
  int ends[2];
  ASSERT_EQ(_pipe(ends, 1 << 16, _O_BINARY), 0);
  std::string why_not;
  auto hand_off = HandOff::ToDescriptor(std::to_string(ends[0]), why_not);
  // Refused at once, or the write fails and says where it went.
  const bool failed = hand_off == nullptr || hand_off->Deliver(kBatch, why_not) != 0;
  EXPECT_TRUE(failed);
  EXPECT_NE(why_not.find("descriptor " + std::to_string(ends[0])), std::string::npos) << why_not;
  _close(ends[0]);
  _close(ends[1]);
}

}  // namespace
}  // namespace kestrilon
