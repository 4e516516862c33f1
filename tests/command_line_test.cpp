// The command line read into its struct: each option's spellings, what
// ends the reading, and the misuses that are usage errors.
#include "control/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestrilon {
namespace {

using Action = CommandLine::Action;
using HandOff = CommandLine::HandOff;

// The arguments, split at spaces ("" for none).
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    words.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return words;
}

struct Case {
  const char* arguments;
  Action action;
  const char* menu_file;   // nullptr: none
  const char* check_file;  // nullptr: none
  HandOff hand_off;
  const char* hand_off_target;
  const char* usage_error;  // a phrase of it; "" when there is none
};

void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.arguments << '"'; }

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, ReadsTheArgumentsIntoTheStruct) {
  const Case& c = GetParam();
  const CommandLine line = ParseCommandLine(Words(c.arguments));
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.menu_file, c.menu_file ? std::optional<std::string>(c.menu_file) : std::nullopt);
  EXPECT_EQ(line.check_file, c.check_file ? std::optional<std::string>(c.check_file) : std::nullopt);
  EXPECT_EQ(line.hand_off, c.hand_off);
  EXPECT_EQ(line.hand_off_target, c.hand_off_target);
  if (*c.usage_error == '\0')
    EXPECT_EQ(line.usage_error, "");
  else
    EXPECT_NE(line.usage_error.find(c.usage_error), std::string::npos) << line.usage_error;
}

constexpr HandOff kNo = HandOff::kNone;
constexpr HandOff kFd = HandOff::kDescriptor;
constexpr HandOff kFile = HandOff::kFile;

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        Case{"", Action::kRun, nullptr, nullptr, kNo, "", ""},
        Case{"-h", Action::kHelp, nullptr, nullptr, kNo, "", ""},
        Case{"--help", Action::kHelp, nullptr, nullptr, kNo, "", ""},
        Case{"-V", Action::kVersion, nullptr, nullptr, kNo, "", ""},
        Case{"--version", Action::kVersion, nullptr, nullptr, kNo, "", ""},
        // --help and --version end the reading: what follows is not read.
        Case{"--help --verbose", Action::kHelp, nullptr, nullptr, kNo, "", ""},
        Case{"--version --check a b", Action::kVersion, nullptr, nullptr, kNo, "", ""},
        Case{"--verbose --help", Action::kUsageError, nullptr, nullptr, kNo, "", "unknown option '--verbose'"},
        Case{"-x", Action::kUsageError, nullptr, nullptr, kNo, "", "unknown option '-x'"},
        Case{"--check", Action::kCheck, nullptr, nullptr, kNo, "", ""},
        Case{"--check MENU.DAT", Action::kCheck, nullptr, "MENU.DAT", kNo, "", ""},
        Case{"--check=sub/menu.dat", Action::kCheck, nullptr, "sub/menu.dat", kNo, "", ""},
        Case{"--check=", Action::kUsageError, nullptr, nullptr, kNo, "", "--check= needs a file name"},
        Case{"--check a b", Action::kUsageError, nullptr, nullptr, kNo, "", "--check takes one file at most"},
        Case{"--check=a b", Action::kUsageError, nullptr, nullptr, kNo, "", "--check takes one file at most"},
        Case{"--menu other/MENU.DAT", Action::kRun, "other/MENU.DAT", nullptr, kNo, "", ""},
        Case{"--menu=/etc/menu.dat", Action::kRun, "/etc/menu.dat", nullptr, kNo, "", ""},
        Case{"--menu m.dat --check", Action::kCheck, "m.dat", nullptr, kNo, "", ""},
        Case{"--menu m.dat --check x.dat", Action::kCheck, "m.dat", "x.dat", kNo, "", ""},
        Case{"--menu", Action::kUsageError, nullptr, nullptr, kNo, "", "--menu needs a value"},
        Case{"--menu=", Action::kUsageError, nullptr, nullptr, kNo, "", "--menu= needs a file name"},
        Case{"--hand-off-fd 3", Action::kRun, nullptr, nullptr, kFd, "3", ""},
        Case{"--hand-off-fd=3", Action::kRun, nullptr, nullptr, kFd, "3", ""},
        Case{"--hand-off-file /tmp/x", Action::kRun, nullptr, nullptr, kFile, "/tmp/x", ""},
        Case{"--hand-off-file=/tmp/x --menu m", Action::kRun, "m", nullptr, kFile, "/tmp/x", ""},
        Case{"--hand-off-fd", Action::kUsageError, nullptr, nullptr, kNo, "", "--hand-off-fd needs a value"},
        Case{"--hand-off-file", Action::kUsageError, nullptr, nullptr, kNo, "", "--hand-off-file needs a value"},
        Case{"--hand-off-fd 3 --hand-off-file f", Action::kUsageError, nullptr, nullptr, kNo, "",
             "only one hand-off option"},
        Case{"--edit", Action::kEdit, nullptr, nullptr, kNo, "", ""},
        Case{"--menu m.dat --edit", Action::kEdit, "m.dat", nullptr, kNo, "", ""},
        Case{"--edit --menu=m.dat", Action::kEdit, "m.dat", nullptr, kNo, "", ""},
        Case{"--edit --check", Action::kUsageError, nullptr, nullptr, kNo, "", "--check does not go with it"},
        Case{"--edit --hand-off-fd 3", Action::kUsageError, nullptr, nullptr, kNo, "", "no batch file to hand off"},
        Case{"--edit --help", Action::kHelp, nullptr, nullptr, kNo, "", ""},
        // A value is taken whole, even one that looks like an option.
        Case{"--hand-off-file --help", Action::kRun, nullptr, nullptr, kFile, "--help", ""},
        // An option is its whole word: a longer word is unknown.
        Case{"--menus x", Action::kUsageError, nullptr, nullptr, kNo, "", "unknown option '--menus'"},
        Case{"--checking", Action::kUsageError, nullptr, nullptr, kNo, "", "unknown option '--checking'"}));

TEST(MenuFileOf, IsTheMenuFileElseMenuDat) {
  EXPECT_EQ(MenuFileOf(ParseCommandLine(Words("--edit"))), "MENU.DAT");
  EXPECT_EQ(MenuFileOf(ParseCommandLine(Words("--menu /m/MENU.DAT --edit"))), "/m/MENU.DAT");
}

TEST(FileToCheck, IsTheNamedFileElseTheMenuFileElseMenuDat) {
  EXPECT_EQ(FileToCheck(ParseCommandLine(Words("--check"))), "MENU.DAT");
  EXPECT_EQ(FileToCheck(ParseCommandLine(Words("--menu m.dat --check"))), "m.dat");
  EXPECT_EQ(FileToCheck(ParseCommandLine(Words("--menu m.dat --check x.dat"))), "x.dat");
}

}  // namespace
}  // namespace kestrilon
