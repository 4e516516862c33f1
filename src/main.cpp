// kestrilon: reads the command line and does what it asks: the run of the
// menu, --check, --edit, --help or --version. Only status 0 of a run means
// "run the batch file that was written".
#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/check_menu_file.h"
#include "app/edit_menu_file.h"
#include "app/help.h"
#include "app/run_menu.h"
#include "control/command_line.h"
#include "host/native.h"
#include "platform/version.h"

namespace {

constexpr const char* kLicenceLine =
    "Copyright (c) 2026 Kestrilon developers. MIT licence: free to use, change and share; no warranty.";

void IgnoreWriteSignals() {
  // A write to a closed pipe or beyond the file size limit fails with an
  // error (reported like any other) instead of killing the process.
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrilon;
#if defined(_WIN32)
  // The arguments as UTF-8 from the wide command line: the ANSI `argv`
  // cannot hold every folder name (a hand-off file under C:\Users\田中).
  Utf8Arguments utf8_arguments;
  argc = utf8_arguments.count();
  argv = utf8_arguments.values();
#endif
  IgnoreWriteSignals();
  const CommandLine line = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::kUsageError:
      std::fprintf(stderr, "kestrilon: %s (try --help)\n", line.usage_error.c_str());
      return kUsageStatus;
    case CommandLine::Action::kHelp:
      PrintHelp();
      return 0;
    case CommandLine::Action::kVersion:
      std::printf("kestrilon %s\n%s\n", kVersion, kLicenceLine);
      return 0;
    case CommandLine::Action::kCheck:
      return CheckMenuFile(FileToCheck(line));
    case CommandLine::Action::kEdit:
      return EditMenuFile(line);
    case CommandLine::Action::kRun:
      break;
  }
  return RunMenu(line);
}
