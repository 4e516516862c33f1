// The Windows files on real files in a temporary folder: DOS names, drive
// C, the replace in one piece, and the Win32 errors as the program's error
// numbers.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/windows/wide_text.h"
#include "host/windows/windows_files.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

// Runs WindowsFiles against real files in a temporary folder made anew for each test, with a
// subfolder that serves as drive C. ReadAll and Replace take a DOS name through the whole sequence
// of calls and return the first error number, or 0. Write, Read and Listing go to the disk through
// the standard library instead, so the results are checked independently of the class under test.
// Tests of pure mappings and text conversion do without the fixture.
class WindowsFilesTest : public ::testing::Test {
 protected:
  WindowsFilesTest() {
    // The process id keeps test programs running at the same time apart, the counter the tests
    // within one process.
    static std::atomic<int> counter{0};
    // A name beyond the ANSI code page, so that every call has to be wide.
    folder_ = fs::temp_directory_path() /
              (L"kestrilon-files-\u03A9-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++));
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / L"drive-c");
  }
  ~WindowsFilesTest() override {
    // With an error code remove_all reports a failed delete instead of throwing, which in a
    // destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Goes through wstring() because string() would convert to the ANSI code page, which may have no
  // Omega.
  std::string Utf8(const fs::path& path) const { return Utf8FromWide(path.wstring()); }
  WindowsFiles Files() const { return WindowsFiles(Utf8(folder_), Utf8(folder_ / L"drive-c")); }

  void Write(const fs::path& path, const std::string& bytes) const {
    // Binary mode, or the "\r\n" in the tests' content would land on disk as "\r\r\n".
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Folders are listed too, so drive-c shows up in listings of folder_. Sorted because
  // directory_iterator promises no order.
  std::vector<std::wstring> Listing(const fs::path& path) const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Appends to bytes without clearing it, so a caller can pass one string through several reads. A
  // count of 0 ends the loop both at the end of the file and on a failed read; the failure
  // variable tells the two apart.
  int ReadAll(WindowsFiles& files, std::string_view name, std::string& bytes) const {
    std::unique_ptr<InputFile> input;
    int failure = files.open_for_reading(name, input);
    char buffer[7];  // small, so that reading takes several calls
    while (failure == 0) {
      const std::size_t got = input->read(buffer, sizeof buffer, failure);
      if (got == 0) break;
      bytes.append(buffer, got);
    }
    return failure;
  }
  // An early return destroys output without a commit, the case
  // AFileNotCommittedLeavesTheOldOneUntouched checks on its own.
  int Replace(WindowsFiles& files, std::string_view name, std::string_view bytes) const {
    std::unique_ptr<OutputFile> output;
    if (const int failure = files.create_replacing(name, output)) return failure;
    if (const int failure = output->write(bytes)) return failure;
    return output->commit();
  }

  fs::path folder_;
};

TEST(WindowsFilesErrors, MapsWin32ErrorsToTheErrorTable) {
  struct Case {
    DWORD win32;
    bool writing;
    int expected;
  };
  // The direction matters for ERROR_FILE_NOT_FOUND: reading gives kFileNotFound, writing
  // kPathNotFound. ERROR_ACCESS_DENIED gives the same number both ways.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, false, error::kFileNotFound},
      {ERROR_FILE_NOT_FOUND, true, error::kPathNotFound},
      {ERROR_PATH_NOT_FOUND, false, error::kPathNotFound},
      {ERROR_INVALID_NAME, true, error::kPathNotFound},
      {ERROR_INVALID_DRIVE, false, error::kPathNotFound},
      {ERROR_ACCESS_DENIED, false, error::kPermissionDenied},
      {ERROR_ACCESS_DENIED, true, error::kPermissionDenied},
      {ERROR_SHARING_VIOLATION, false, error::kPermissionDenied},
      {ERROR_LOCK_VIOLATION, true, error::kPermissionDenied},
      {ERROR_WRITE_PROTECT, true, error::kPermissionDenied},
      {ERROR_DISK_FULL, true, error::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, true, error::kDiskFull},
      {ERROR_TOO_MANY_OPEN_FILES, false, error::kTooManyFiles},
      {ERROR_NOT_READY, false, error::kDiskNotReady},
      {ERROR_CRC, false, error::kDiskMediaError},
      {ERROR_GEN_FAILURE, true, error::kDeviceIoError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsFiles::ErrorNumberFor(c.win32, c.writing), c.expected)
        << "Win32 error " << c.win32 << (c.writing ? " writing" : " reading");
  }
}

TEST_F(WindowsFilesTest, NamesMatchWithoutRegardToCase) {
  Write(folder_ / L"Menu.Dat", "Title,cmd\r\n");
  WindowsFiles files = Files();
  std::string bytes;
  EXPECT_EQ(ReadAll(files, "MENU.DAT", bytes), 0);
  EXPECT_EQ(bytes, "Title,cmd\r\n");
}

TEST_F(WindowsFilesTest, DriveCIsTheNamedFolderInEitherCase) {
  WindowsFiles files = Files();
  EXPECT_EQ(Replace(files, "C:AUTOEXE.BAT", "one\r\n"), 0);
  EXPECT_EQ(Read(folder_ / L"drive-c" / L"AUTOEXE.BAT"), "one\r\n");
  EXPECT_EQ(Replace(files, "c:autoexe.bat", "two\r\n"), 0);
  // One entry, still in capitals: the lower-case name replaced the first file rather than adding a
  // second.
  EXPECT_EQ(Listing(folder_ / L"drive-c"), std::vector<std::wstring>{L"AUTOEXE.BAT"});
  EXPECT_EQ(Read(folder_ / L"drive-c" / L"AUTOEXE.BAT"), "two\r\n");
  EXPECT_FALSE(fs::exists(folder_ / L"AUTOEXE.BAT"));
}

TEST(WindowsFilesPaths, WithoutAFolderDriveCIsWindowsOwn) {
  const WindowsFiles files("", "");
  EXPECT_EQ(files.PathFor("C:AUTOEXE.BAT"), "C:AUTOEXE.BAT");
  EXPECT_EQ(files.PathFor("MENU.DAT"), "MENU.DAT");
  // A folder is joined with a backslash unless it already ends in one, but "E:" gets none and
  // becomes "E:AUTOEXE.BAT". A name with another drive, such as "D:X.BAT", passes through
  // unchanged.
  const WindowsFiles placed("D:\\work", "E:");
  EXPECT_EQ(placed.PathFor("C:AUTOEXE.BAT"), "E:AUTOEXE.BAT");
  EXPECT_EQ(placed.PathFor("D:X.BAT"), "D:X.BAT");
  EXPECT_EQ(placed.PathFor("autoexe.bat"), "D:\\work\\autoexe.bat");
  EXPECT_EQ(WindowsFiles("D:\\work\\", "").PathFor("A"), "D:\\work\\A");
}

TEST_F(WindowsFilesTest, ReplaceKeepsTheSpellingOfTheOldNameAndLeavesNoTemporary) {
  Write(folder_ / L"autoexe.bat", "old\r\n");
  WindowsFiles files = Files();
  EXPECT_EQ(Replace(files, "AUTOEXE.BAT", "new\r\n"), 0);
  // Comparing the whole listing also catches a temporary file left under whatever name.
  EXPECT_EQ(Listing(folder_), (std::vector<std::wstring>{L"autoexe.bat", L"drive-c"}));
  EXPECT_EQ(Read(folder_ / L"autoexe.bat"), "new\r\n");
}

TEST_F(WindowsFilesTest, AFileNotCommittedLeavesTheOldOneUntouched) {
  Write(folder_ / L"AUTOEXE.BAT", "old\r\n");
  WindowsFiles files = Files();
  {
    // The inner block destroys output before the checks, so they see the folder after an abandoned
    // write has been cleaned up.
    std::unique_ptr<OutputFile> output;
    ASSERT_EQ(files.create_replacing("AUTOEXE.BAT", output), 0);
    ASSERT_EQ(output->write("half"), 0);
  }
  EXPECT_EQ(Read(folder_ / L"AUTOEXE.BAT"), "old\r\n");
  EXPECT_EQ(Listing(folder_), (std::vector<std::wstring>{L"AUTOEXE.BAT", L"drive-c"}));
}

TEST_F(WindowsFilesTest, ReportsTheErrorsOfTheTable) {
  WindowsFiles files = Files();
  std::string bytes;
  EXPECT_FALSE(files.last_failure().has_value());
  EXPECT_EQ(ReadAll(files, "MENU.DAT", bytes), error::kFileNotFound);
  ASSERT_TRUE(files.last_failure().has_value());
  EXPECT_FALSE(files.last_failure()->writing);
  EXPECT_EQ(files.last_failure()->path, Utf8(folder_ / L"MENU.DAT"));
  EXPECT_FALSE(files.last_failure()->reason.empty());
  // Windows' own message texts usually end in a line break, which must not reach the reason.
  EXPECT_NE(files.last_failure()->reason.back(), '\n');
  EXPECT_EQ(ReadAll(files, "NO-SUCH\\MENU.DAT", bytes), error::kPathNotFound);
  EXPECT_EQ(Replace(files, "NO-SUCH\\AUTOEXE.BAT", "x"), error::kPathNotFound);
  WindowsFiles no_drive_c(Utf8(folder_), Utf8(folder_ / L"no-drive"));
  EXPECT_EQ(Replace(no_drive_c, "C:AUTOEXE.BAT", "x"), error::kPathNotFound);

  // A device name is no file, wherever it is looked for.
  EXPECT_EQ(ReadAll(files, "NUL", bytes), error::kPathFileAccessError);

  // Has to come after the kFileNotFound check above, which needs this name to be absent. A folder
  // of that name is then an access error for reading and replacing alike.
  fs::create_directory(folder_ / L"MENU.DAT");
  EXPECT_EQ(ReadAll(files, "MENU.DAT", bytes), error::kPathFileAccessError);
  EXPECT_EQ(Replace(files, "MENU.DAT", "x"), error::kPathFileAccessError);
  // The same string went through every ReadAll above, so this shows that no failed read delivered
  // bytes.
  EXPECT_TRUE(bytes.empty());
}

TEST_F(WindowsFilesTest, AReadOnlyFileIsNotReplaced) {
  const fs::path path = folder_ / L"AUTOEXE.BAT";
  Write(path, "old\r\n");
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  WindowsFiles files = Files();
  EXPECT_EQ(Replace(files, "autoexe.bat", "new\r\n"), error::kPathFileAccessError);
  ASSERT_TRUE(files.last_failure().has_value());
  EXPECT_TRUE(files.last_failure()->writing);
  EXPECT_EQ(files.last_failure()->path, Utf8(path));  // the old file's own spelling
  EXPECT_EQ(files.last_failure()->reason, "the file is read-only");
  // Windows can refuse to delete a read-only file, and the destructor ignores errors, so the
  // folder could stay behind unnoticed.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Read(path), "old\r\n");
  EXPECT_EQ(Listing(folder_), (std::vector<std::wstring>{L"AUTOEXE.BAT", L"drive-c"}));
}

TEST_F(WindowsFilesTest, AFileHeldOpenByAnotherProgramIsASharingViolation) {
  const fs::path path = folder_ / L"AUTOEXE.BAT";
  Write(path, "old\r\n");
  // Held open with no sharing at all, as an editor might lock it.
  const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  WindowsFiles files = Files();
  std::string bytes;
  EXPECT_EQ(ReadAll(files, "AUTOEXE.BAT", bytes), error::kPermissionDenied);
  // Replacing fails as well, since the open handle shares neither writing nor deleting.
  EXPECT_EQ(Replace(files, "AUTOEXE.BAT", "new\r\n"), error::kPermissionDenied);
  // Closed before Read, which the handle would lock out too: the stream would fail to open and
  // give an empty string.
  CloseHandle(held);
  EXPECT_EQ(Read(path), "old\r\n");
  EXPECT_EQ(Listing(folder_), (std::vector<std::wstring>{L"AUTOEXE.BAT", L"drive-c"}));
}

TEST(WideText, RoundTripsUtf8) {
  // Holds UTF-8 sequences of one, two, three and four bytes; the last becomes a surrogate pair in
  // UTF-16.
  const std::string text = "C:\\Men\xC3\xBC\\\xE2\x84\xA6\\\xF0\x9F\x98\x80.BAT";
  const std::wstring wide = WideFromUtf8(text);
  EXPECT_EQ(wide, L"C:\\Men\u00FC\\\u2126\\\U0001F600.BAT");
  EXPECT_EQ(Utf8FromWide(wide), text);
  EXPECT_EQ(WideFromUtf8(""), L"");
}

}  // namespace
}  // namespace kestrilon
