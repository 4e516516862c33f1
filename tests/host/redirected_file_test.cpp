// RedirectedFile, as --menu uses it over the real files of two folders:
// MENU.DAT (in any case) is read from the other folder under its own name;
// every other name, and every write, stays in the current folder.
#include "host/common/redirected_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/native.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

// Each test gets two fresh folders under the temporary directory, one as the current folder and
// one as the redirect target, and a RedirectedFile set over both. Tests put files there directly
// with Write, go through files_ to open or create them, and check the result by content, error
// code or Read.
class RedirectedFileTest : public ::testing::Test {
 protected:
  // The comma expressions run Made before the path string is produced, so each folder exists by
  // the time its NativeFiles is constructed. The running test's name in the path keeps tests from
  // sharing folders.
  RedirectedFileTest()
      : root_(fs::temp_directory_path() /
              ("kestrilon-redirect-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
        here_((Made(root_ / "here"), (root_ / "here").string()), (root_ / "here").string()),
        menus_((Made(root_ / "menus"), (root_ / "menus").string()), (root_ / "menus").string()),
        files_(here_, "MENU.DAT", menus_, "my.menu") {}
  ~RedirectedFileTest() override { fs::remove_all(root_); }

  static void Made(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the next line runs.
  static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // A file that cannot be opened reads as an empty string.
  static std::string Read(const fs::path& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
  }
  // A failed open returns an empty string with its code in error; afterwards error is what the
  // last read left.
  std::string ReadThrough(std::string_view dos_name, int& error) {
    std::unique_ptr<InputFile> file;
    error = files_.open_for_reading(dos_name, file);
    if (error != 0) return {};
    std::string content;
    char buffer[64];
    while (std::size_t got = file->read(buffer, sizeof buffer, error)) content.append(buffer, got);
    return content;
  }

  // Declaration order matters: root_ is used to build both folders, and files_ is constructed from
  // here_ and menus_.
  fs::path root_;
  NativeFiles here_;
  NativeFiles menus_;
  RedirectedFile files_;
};

TEST_F(RedirectedFileTest, TheMenuFileIsReadFromTheOtherFolderInAnyCase) {
  Write(root_ / "here" / "MENU.DAT", "here\r\n");
  Write(root_ / "menus" / "my.menu", "menus\r\n");
  for (const char* name : {"MENU.DAT", "menu.dat", "Menu.Dat"}) {
    // Starts nonzero, so the zero expected below must come from the call.
    int error = -1;
    EXPECT_EQ(ReadThrough(name, error), "menus\r\n") << name;
    EXPECT_EQ(error, 0) << name;
  }
  int error = -1;
  Write(root_ / "here" / "OTHER.DAT", "other\r\n");
  EXPECT_EQ(ReadThrough("OTHER.DAT", error), "other\r\n");
}

TEST_F(RedirectedFileTest, AMissingTargetIsFileNotFoundEvenWithAMenuDatHere) {
  Write(root_ / "here" / "MENU.DAT", "here\r\n");
  int error = 0;
  ReadThrough("MENU.DAT", error);
  EXPECT_EQ(error, error::kFileNotFound);
  // The failure is recorded by the other folder's files, under the target's name, which shows
  // where the lookup went.
  ASSERT_TRUE(menus_.last_failure().has_value());
  EXPECT_NE(menus_.last_failure()->path.find("my.menu"), std::string::npos) << menus_.last_failure()->path;
}

TEST_F(RedirectedFileTest, WritesStayInTheCurrentFolder) {
  for (const char* name : {"autoexe.bat", "MENU.DAT"}) {
    std::unique_ptr<OutputFile> file;
    ASSERT_EQ(files_.create_replacing(name, file), 0) << name;
    // The name doubles as the content, so each file is told apart when read back.
    ASSERT_EQ(file->write(name), 0);
    ASSERT_EQ(file->commit(), 0);
    EXPECT_EQ(Read(root_ / "here" / name), name);
  }
  EXPECT_TRUE(fs::is_empty(root_ / "menus"));
}

}  // namespace
}  // namespace kestrilon
