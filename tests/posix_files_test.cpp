// Files with DOS naming on a real file system: case-insensitive names, the
// drive C directory, replacement through a temporary file, and the error
// numbers of refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/posix_files.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

class PosixFilesTest : public ::testing::Test {
 protected:
  PosixFilesTest()
      : root_(fs::temp_directory_path() / ("kestrilon-files-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        files_((fs::create_directories(root_ / "cwd"), (root_ / "cwd").string()), (root_ / "cwd").string()) {}
  ~PosixFilesTest() override { fs::remove_all(root_); }

  fs::path cwd() const { return root_ / "cwd"; }
  static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::string ReadThrough(std::string_view dos_name, int& error) {
    std::unique_ptr<InputFile> file;
    error = files_.open_for_reading(dos_name, file);
    if (error != 0) return {};
    std::string content;
    char buffer[64];
    while (std::size_t got = file->read(buffer, sizeof buffer, error)) content.append(buffer, got);
    return content;
  }
  int Replace(PosixFiles& files, std::string_view dos_name, const std::string& bytes, bool commit = true) {
    std::unique_ptr<OutputFile> file;
    if (int error = files.create_replacing(dos_name, file)) return error;
    if (int error = file->write(bytes)) return error;
    return commit ? file->commit() : 0;
  }
  std::size_t EntriesIn(const fs::path& dir) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path root_;
  PosixFiles files_;
};

TEST_F(PosixFilesTest, ReadsANameThatDiffersOnlyInCase) {
  Write(cwd() / "menu.dat", "A,B\r\n");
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
  ReadThrough("D:MENU.DAT", error);
  EXPECT_EQ(error, error::kPathNotFound);
}

TEST_F(PosixFilesTest, ReplacesAnExistingFileWhateverTheCaseOfItsName) {
  Write(cwd() / "autoexe.bat", "old\r\n");
  ASSERT_EQ(Replace(files_, "C:AUTOEXE.BAT", "CLS\r\n"), 0);
  EXPECT_EQ(Read(cwd() / "autoexe.bat"), "CLS\r\n");
  EXPECT_EQ(EntriesIn(cwd()), 1u);  // one file, no temporary left behind
}

TEST_F(PosixFilesTest, AFileThatIsNotCommittedLeavesTheOldOneUntouched) {
  Write(cwd() / "AUTOEXE.BAT", "old\r\n");
  ASSERT_EQ(Replace(files_, "C:AUTOEXE.BAT", "half", /*commit=*/false), 0);
  EXPECT_EQ(Read(cwd() / "AUTOEXE.BAT"), "old\r\n");
  EXPECT_EQ(EntriesIn(cwd()), 1u);
}

TEST_F(PosixFilesTest, AReadOnlyFileIsNotReplaced) {
  Write(cwd() / "AUTOEXE.BAT", "old\r\n");
  fs::permissions(cwd() / "AUTOEXE.BAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Replace(files_, "C:AUTOEXE.BAT", "new"), error::kPathFileAccessError);
  EXPECT_EQ(Read(cwd() / "AUTOEXE.BAT"), "old\r\n");
}

TEST_F(PosixFilesTest, ASymbolicLinkIsReplacedNotWrittenThrough) {
  Write(root_ / "target", "precious");
  fs::create_symlink(root_ / "target", cwd() / "AUTOEXE.BAT");
  ASSERT_EQ(Replace(files_, "C:AUTOEXE.BAT", "CLS\r\n"), 0);
  EXPECT_EQ(Read(root_ / "target"), "precious");
  EXPECT_FALSE(fs::is_symlink(cwd() / "AUTOEXE.BAT"));
  EXPECT_EQ(Read(cwd() / "AUTOEXE.BAT"), "CLS\r\n");
}

TEST_F(PosixFilesTest, DriveCIsItsOwnDirectory) {
  fs::create_directories(root_ / "drive-c");
  PosixFiles files(cwd().string(), (root_ / "drive-c").string());
  ASSERT_EQ(Replace(files, "C:AUTOEXE.BAT", "x"), 0);
  ASSERT_EQ(Replace(files, "autoexe.bat", "y"), 0);
  EXPECT_EQ(Read(root_ / "drive-c" / "AUTOEXE.BAT"), "x");
  EXPECT_EQ(Read(cwd() / "autoexe.bat"), "y");

  PosixFiles missing(cwd().string(), (root_ / "no-such-drive").string());
  EXPECT_EQ(Replace(missing, "C:AUTOEXE.BAT", "x"), error::kPathNotFound);
}

TEST_F(PosixFilesTest, ANewFileGetsTheUsualPermissions) {
  const mode_t old_mask = umask(022);
  ASSERT_EQ(Replace(files_, "autoexe.bat", "cls\r\n"), 0);
  umask(old_mask);
  struct stat info {};
  ASSERT_EQ(stat((cwd() / "autoexe.bat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace kestrilon
