// Files with DOS naming on a real file system: case-insensitive names, the
// drive C directory, replacement through a temporary file, and the error
// numbers of refusals, and what each refusal records for the user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/posix/posix_files.h"
#include "menu/load_menu_file.h"
#include "menu/menu_check.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory tree of its own under the system's temporary directory and runs
// PosixFiles on it. Tests arrange real files with Write or std::filesystem, go through DOS names
// with ReadThrough and Replace, then check the result on disk with Read and EntriesIn. In files_
// the current directory and drive C are the same folder, so "C:AUTOEXE.BAT" and "AUTOEXE.BAT" meet
// there; tests that need them apart build a PosixFiles of their own.
class PosixFilesTest : public ::testing::Test {
 protected:
  // The process id and the test name keep runs in parallel out of each other's folders. The comma
  // expression creates cwd while the arguments are evaluated, so the folder exists before the
  // PosixFiles constructor runs.
  PosixFilesTest()
      : root_(fs::temp_directory_path() / ("kestrilon-files-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        files_((fs::create_directories(root_ / "cwd"), (root_ / "cwd").string()), (root_ / "cwd").string()) {}
  ~PosixFilesTest() override { fs::remove_all(root_); }

  fs::path cwd() const { return root_ / "cwd"; }
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the next line of a test runs. Binary mode keeps \r\n as given.
  static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // A file that cannot be opened gives an empty string, the same as an empty file.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // A refused open returns an empty string with its error number. Otherwise reading goes on in
  // pieces of up to 64 bytes until a read returns 0, and error holds what the last read left
  // there.
  std::string ReadThrough(std::string_view dos_name, int& error) {
    std::unique_ptr<InputFile> file;
    error = files_.open_for_reading(dos_name, file);
    if (error != 0) return {};
    std::string content;
    char buffer[64];
    while (std::size_t got = file->read(buffer, sizeof buffer, error)) content.append(buffer, got);
    return content;
  }
  // Returns the first error number met, or 0. With commit false the output file is destroyed on
  // return without commit(), which is how a test abandons a replacement halfway.
  int Replace(PosixFiles& files, std::string_view dos_name, const std::string& bytes, bool commit = true) {
    std::unique_ptr<OutputFile> file;
    if (int error = files.create_replacing(dos_name, file)) return error;
    if (int error = file->write(bytes)) return error;
    return commit ? file->commit() : 0;
  }
  // Counts whatever lies directly in dir, names with a leading dot included, so a leftover
  // temporary file shows up whatever it is called.
  std::size_t EntriesIn(const fs::path& dir) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  // Must stay declared before files_: members are initialized in declaration order, and files_ is
  // built from this path.
  fs::path root_;
  PosixFiles files_;
};

TEST_F(PosixFilesTest, ReadsANameThatDiffersOnlyInCase) {
  Write(cwd() / "menu.dat", "A,B\r\n");
  // Starts at a value other than 0, so the check below proves that the call set it.
  int error = -1;
  EXPECT_EQ(ReadThrough("MENU.DAT", error), "A,B\r\n");
  EXPECT_EQ(error, 0);
}

TEST_F(PosixFilesTest, RefusalsBecomeErrorNumbers) {
  int error = 0;
  ReadThrough("MENU.DAT", error);
  EXPECT_EQ(error, error::kFileNotFound);
  fs::create_directory(cwd() / "MENU.DAT");
  ReadThrough("MENU.DAT", error);
  EXPECT_EQ(error, error::kPathFileAccessError);
  // An entry called MENU.DAT still exists in cwd here, so it is the drive letter alone that leads
  // to this error.
  ReadThrough("D:MENU.DAT", error);
  EXPECT_EQ(error, error::kPathNotFound);
}

// None of these may block: a FIFO without a writer would hold open() for
// ever, /dev/zero would never end.
TEST_F(PosixFilesTest, OnlyARegularFileIsRead) {
  ASSERT_EQ(mkfifo((cwd() / "MENU.DAT").c_str(), 0600), 0);
  int error = 0;
  ReadThrough("MENU.DAT", error);
  EXPECT_EQ(error, error::kPathFileAccessError) << "a FIFO";
  fs::remove(cwd() / "MENU.DAT");
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    if (!fs::exists(device)) continue;
    fs::create_symlink(device, cwd() / "MENU.DAT");
    ReadThrough("MENU.DAT", error);
    EXPECT_EQ(error, error::kPathFileAccessError) << device;
    fs::remove(cwd() / "MENU.DAT");
  }
  Write(cwd() / "target.dat", "A\r\n");
  // A relative link target is resolved from the folder holding the link, so this reaches
  // cwd/target.dat whatever the test process's own directory is.
  fs::create_symlink("target.dat", cwd() / "MENU.DAT");
  EXPECT_EQ(ReadThrough("MENU.DAT", error), "A\r\n") << "a link to a regular file is read";
  EXPECT_EQ(error, 0);
}

// Counts the bytes a reading took from the file under it.
class CountingFile : public InputFile {
 public:
  // Keeps only a reference, so the wrapped file must outlive this object.
  explicit CountingFile(InputFile& file) : file_(file) {}
  std::size_t read(char* buffer, std::size_t size, int& error) override {
    const std::size_t got = file_.read(buffer, size, error);
    // Adds the bytes delivered, not the size asked for, so a short read counts for what it gave.
    taken += got;
    return got;
  }
  std::size_t taken = 0;

 private:
  InputFile& file_;
};

// A 10 GB sparse file (60 short lines, then a hole): the menu and --check
// refuse it once their bound is read; neither reads the hole to its end.
TEST_F(PosixFilesTest, AHugeSparseMenuFileIsRefusedAtTheReadBound) {
  std::string sixty_lines;
  for (int i = 1; i <= 60; ++i) sixty_lines += "Entry " + std::to_string(i) + ",echo\n";
  Write(cwd() / "MENU.DAT", sixty_lines);
  // Extending with truncate adds a hole that reads as zeros and has no line end. The shift is done
  // in off_t because 10 * 2^30 = 10,737,418,240 does not fit in 32 bits.
  if (truncate((cwd() / "MENU.DAT").c_str(), off_t{10} << 30) != 0) GTEST_SKIP() << "no sparse file here";
  for (const bool check : {false, true}) {
    std::unique_ptr<InputFile> file;
    // Opened anew for each pass, so both readers start at byte 0 with a fresh counter.
    ASSERT_EQ(files_.open_for_reading("MENU.DAT", file), 0);
    CountingFile counting(*file);
    MenuTable table;
    const int error = check ? CheckMenuInput(counting).error : ReadMenuLines(counting, table);
    EXPECT_EQ(error, error::kOutOfStringSpace) << (check ? "--check" : "the menu");
    // The extra 65,536 bytes leave room for a last block that runs past the bound.
    EXPECT_LE(counting.taken, kMaxMenuReadBytes + 64 * 1024) << (check ? "--check" : "the menu");
  }
}

TEST_F(PosixFilesTest, ReplacesAnExistingFileWhateverTheCaseOfItsName) {
  Write(cwd() / "autoexe.bat", "old\r\n");
  ASSERT_EQ(Replace(files_, "C:AUTOEXE.BAT", "CLS\r\n"), 0);
  // The old spelling survives: the content arrives under the lower-case name although upper case
  // was asked for.
  EXPECT_EQ(Read(cwd() / "autoexe.bat"), "CLS\r\n");
  EXPECT_EQ(EntriesIn(cwd()), 1u);  // one file, no temporary left behind
}

TEST_F(PosixFilesTest, AFileThatIsNotCommittedLeavesTheOldOneUntouched) {
  Write(cwd() / "AUTOEXE.BAT", "old\r\n");
  // The 0 only says that creating and writing worked; nothing was committed.
  ASSERT_EQ(Replace(files_, "C:AUTOEXE.BAT", "half", /*commit=*/false), 0);
  EXPECT_EQ(Read(cwd() / "AUTOEXE.BAT"), "old\r\n");
  EXPECT_EQ(EntriesIn(cwd()), 1u);
}

TEST_F(PosixFilesTest, AReadOnlyFileIsNotReplaced) {
  Write(cwd() / "AUTOEXE.BAT", "old\r\n");
  fs::permissions(cwd() / "AUTOEXE.BAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // On POSIX a rename over a file needs write permission on the folder, not on the file, so the
  // system itself would allow this. The refusal has to come from the file's permission bits, and
  // it is expected for root too, as the test is not skipped there.
  EXPECT_EQ(Replace(files_, "C:AUTOEXE.BAT", "new"), error::kPathFileAccessError);
  EXPECT_EQ(Read(cwd() / "AUTOEXE.BAT"), "old\r\n");
}

TEST_F(PosixFilesTest, ASymbolicLinkIsReplacedNotWrittenThrough) {
  Write(root_ / "target", "precious");
  fs::create_symlink(root_ / "target", cwd() / "AUTOEXE.BAT");
  ASSERT_EQ(Replace(files_, "C:AUTOEXE.BAT", "CLS\r\n"), 0);
  // Opening the link for writing would have changed this file, which lies outside cwd.
  EXPECT_EQ(Read(root_ / "target"), "precious");
  EXPECT_FALSE(fs::is_symlink(cwd() / "AUTOEXE.BAT"));
  EXPECT_EQ(Read(cwd() / "AUTOEXE.BAT"), "CLS\r\n");
}

TEST_F(PosixFilesTest, DriveCIsItsOwnDirectory) {
  fs::create_directories(root_ / "drive-c");
  PosixFiles files(cwd().string(), (root_ / "drive-c").string());
  ASSERT_EQ(Replace(files, "C:AUTOEXE.BAT", "x"), 0);
  // Without a drive letter the name goes to the current directory, and a new file keeps the
  // spelling it was asked for.
  ASSERT_EQ(Replace(files, "autoexe.bat", "y"), 0);
  EXPECT_EQ(Read(root_ / "drive-c" / "AUTOEXE.BAT"), "x");
  EXPECT_EQ(Read(cwd() / "autoexe.bat"), "y");

  // A missing drive directory is reported, not created.
  PosixFiles missing(cwd().string(), (root_ / "no-such-drive").string());
  EXPECT_EQ(Replace(missing, "C:AUTOEXE.BAT", "x"), error::kPathNotFound);
}

TEST_F(PosixFilesTest, ANewFileGetsTheUsualPermissions) {
  // The mask belongs to the whole process, so it is fixed here and put back after the call. With
  // 022 an ordinary new file gets 0666 & ~022 = 0644; the 0600 of a mkstemp file would fail the
  // check.
  const mode_t old_mask = umask(022);
  ASSERT_EQ(Replace(files_, "autoexe.bat", "cls\r\n"), 0);
  umask(old_mask);
  struct stat info {};
  ASSERT_EQ(stat((cwd() / "autoexe.bat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Each refusal leaves the path the system was given and its reason, for the
// line printed after the fatal error report. Every case has a folder of its
// own holding cwd/ and, when the case makes it, drive-c/.
TEST_F(PosixFilesTest, ARefusalRecordsThePathAndTheSystemsReason) {
  using Arrange = std::function<void(const fs::path& cwd, const fs::path& drive_c)>;
  const Arrange nothing = [](const fs::path&, const fs::path&) {};
  const struct {
    const char* name;
    Arrange arrange;
    bool writing;
    const char* dos_name;
    int error;
    // Where an entry matches in another case, this is the spelling found on disk: MENU.DAT is
    // reported as cwd/menu.dat.
    std::string path;  // under the case's folder, or as given
    std::string reason;
    bool needs_permissions = false;  // root reads and writes whatever the bits say
  } kCases[] = {
      {"missing menu", nothing, false, "MENU.DAT", error::kFileNotFound, "cwd/MENU.DAT", std::strerror(ENOENT)},
      {"menu is a folder named in lower case",
       [](const fs::path& cwd, const fs::path&) { fs::create_directory(cwd / "menu.dat"); }, false, "MENU.DAT",
       error::kPathFileAccessError, "cwd/menu.dat", std::strerror(EISDIR)},
      {"another drive", nothing, false, "D:MENU.DAT", error::kPathNotFound, "D:MENU.DAT", "only drive C"},
      {"unreadable menu",
       [](const fs::path& cwd, const fs::path&) {
         Write(cwd / "MENU.DAT", "A\r\n");
         fs::permissions(cwd / "MENU.DAT", fs::perms::none);
       },
       false, "MENU.DAT", error::kPermissionDenied, "cwd/MENU.DAT", std::strerror(EACCES), true},
      {"drive C missing", nothing, true, "C:AUTOEXE.BAT", error::kPathNotFound, "drive-c/AUTOEXE.BAT",
       std::strerror(ENOENT)},
      {"drive C is a file", [](const fs::path&, const fs::path& drive_c) { Write(drive_c, "x"); }, true,
       "C:AUTOEXE.BAT", error::kPathNotFound, "drive-c/AUTOEXE.BAT", std::strerror(ENOTDIR)},
      {"read-only batch file named in lower case",
       [](const fs::path&, const fs::path& drive_c) {
         fs::create_directory(drive_c);
         Write(drive_c / "autoexe.bat", "old");
         // Only the file is read-only; its folder stays writable, so the refusal is due to the
         // file alone.
         fs::permissions(drive_c / "autoexe.bat", fs::perms::owner_read);
       },
       true, "C:AUTOEXE.BAT", error::kPathFileAccessError, "drive-c/autoexe.bat", "read-only"},
      {"batch file is a folder",
       [](const fs::path&, const fs::path& drive_c) { fs::create_directories(drive_c / "AUTOEXE.BAT"); }, true,
       "C:AUTOEXE.BAT", error::kPathFileAccessError, "drive-c/AUTOEXE.BAT", std::strerror(EISDIR)},
      {"drive C not writable",
       [](const fs::path&, const fs::path& drive_c) {
         fs::create_directory(drive_c);
         // The folder can still be listed and searched, but no file can be created in it.
         fs::permissions(drive_c, fs::perms::owner_read | fs::perms::owner_exec);
       },
       true, "C:AUTOEXE.BAT", error::kPermissionDenied, "drive-c/AUTOEXE.BAT", std::strerror(EACCES), true},
  };
  int number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root_ / ("case-" + std::to_string(++number));
    if (c.needs_permissions && geteuid() == 0) continue;
    fs::create_directories(folder / "cwd");
    c.arrange(folder / "cwd", folder / "drive-c");

    // A new object for each case, so a failure recorded by an earlier case cannot satisfy the
    // checks below.
    PosixFiles files((folder / "cwd").string(), (folder / "drive-c").string());
    int error = 0;
    if (c.writing) {
      error = Replace(files, c.dos_name, "CLS\r\n");
    } else {
      std::unique_ptr<InputFile> file;
      error = files.open_for_reading(c.dos_name, file);
    }
    EXPECT_EQ(error, c.error);
    // Has to stop the test, because the lines below dereference the optional.
    ASSERT_TRUE(files.last_failure().has_value());
    EXPECT_EQ(files.last_failure()->writing, c.writing);
    // A path without a slash, such as "D:MENU.DAT", is expected exactly as given; the others are
    // placed under the case's folder, so "cwd/MENU.DAT" in the first case becomes
    // case-1/cwd/MENU.DAT below root_.
    EXPECT_EQ(files.last_failure()->path, c.path.find('/') == std::string::npos ? c.path : (folder / c.path).string());
    // A substring is enough, so the recorded reason may say more than the expected words.
    EXPECT_NE(files.last_failure()->reason.find(c.reason), std::string::npos) << files.last_failure()->reason;
    // Let the fixture remove everything again.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

TEST_F(PosixFilesTest, NothingIsRecordedWhileEverythingWorks) {
  Write(cwd() / "MENU.DAT", "A\r\n");
  int error = -1;
  // The name does not exist in this spelling, and the batch file below does not exist at all yet.
  // Neither may count as a failure.
  EXPECT_EQ(ReadThrough("menu.dat", error), "A\r\n");
  ASSERT_EQ(Replace(files_, "C:AUTOEXE.BAT", "CLS\r\n"), 0);
  EXPECT_FALSE(files_.last_failure().has_value());
}

}  // namespace
}  // namespace kestrilon
