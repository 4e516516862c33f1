// The command line: what the user asked the program to do, read from its
// arguments into a plain struct. Reading it has no effects; main acts on it.
//
// Options are read from left to right. --help and --version end the
// reading where they stand (what follows them is not looked at); --check
// takes at most one file and must come last. A value may follow its
// option as the next argument or after "=" ("--menu FILE", "--menu=FILE").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrilon {

struct CommandLine {
  enum class Action {
    kRun,         // show the menu
    kHelp,        // -h, --help
    kVersion,     // -V, --version
    kCheck,       // --check [FILE]
    kEdit,        // --edit
    kUsageError,  // a misused or unknown option: `usage_error` says which
  };
  enum class HandOff { kNone, kDescriptor, kFile };

  Action action = Action::kRun;
  // --menu FILE: the menu file to read instead of MENU.DAT of the current
  // folder.
  std::optional<std::string> menu_file;
  // --check FILE: the file to check; none when --check came alone.
  std::optional<std::string> check_file;
  // --hand-off-fd N or --hand-off-file PATH, with N or PATH.
  HandOff hand_off = HandOff::kNone;
  std::string hand_off_target;
  // For kUsageError: one line, without the program's name.
  std::string usage_error;
};

// Reads the arguments that follow the program's name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// The menu file: the --menu file, else MENU.DAT of the current folder.
std::string MenuFileOf(const CommandLine& line);

// The file --check reads: the one named after it, else the menu file.
std::string FileToCheck(const CommandLine& line);

}  // namespace kestrilon
