// kestrilon: wires the real machine to the program, runs it and returns its
// exit status. Only status 0 means "run the batch file that was written".
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "control/program.h"
#include "menu/load_menu_file.h"
#include "menu/menu_check.h"
#include "platform/errors.h"
#include "host/common/hand_off.h"
#include "host/native.h"
#include "host/sound/speaker_host.h"
#include "platform/termination.h"
#include "platform/version.h"

namespace {

constexpr int kNoTerminalStatus = 1;
constexpr int kUsageStatus = 2;
// --check: the file read cleanly, or it printed warnings; a file it cannot
// read gives the error's number (53 File not found, ...).
constexpr int kCheckCleanStatus = 0;
constexpr int kCheckWarningsStatus = 1;

constexpr const char* kLicenceLine =
    "Copyright (c) 2026 Kestrilon developers. MIT licence: free to use, change and share; no warranty.";

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The lines of the help that differ between the platforms.
#if defined(_WIN32)
constexpr const char* kCallingScriptHelp = "X.BAT, the X command";
constexpr const char* kDriveCHelp = "Windows' own drive C";
#else
constexpr const char* kCallingScriptHelp = "shell/kestrilon.sh, the X command";
constexpr const char* kDriveCHelp = "current";
#endif

void PrintHelp() {
  std::printf(
      "Usage: kestrilon [-h | --help | -V | --version | --check [FILE] | --check=FILE]\n"
      "       kestrilon [--hand-off-fd N | --hand-off-file PATH]\n"
      "\n"
      "A full-screen application launcher for terminals. It shows the entries of\n"
      "MENU.DAT in the current directory as buttons; pick one with the arrow keys or\n"
      "by typing the start of its title, then press Enter. Kestrilon writes the\n"
      "entry's commands into C:AUTOEXE.BAT (Esc writes autoexe.bat) and exits; the\n"
      "calling script (%s) runs what it wrote.\n"
      "\n"
      "  -h, --help      show this help\n"
      "  -V, --version   show the version and the licence\n"
      "  --check [FILE], --check=FILE\n"
      "                  read FILE (default MENU.DAT) as the menu does and print\n"
      "                  what it will show, with warnings; exit 0 when it reads\n"
      "                  cleanly, 1 when it warned, the error's number (53 File\n"
      "                  not found, ...) when it cannot read the file\n"
      "  --hand-off-fd N, --hand-off-fd=N\n"
      "                  once the batch file is written, write its exact bytes to\n"
      "                  open descriptor N too (only when the exit status is 0)\n"
      "  --hand-off-file PATH, --hand-off-file=PATH\n"
      "                  the same into PATH, an existing file of this user with\n"
      "                  mode 0600 (as mktemp makes it), which is emptied first\n"
      "\n"
      "MENU.DAT: one entry a line, a title and up to nine commands cut at commas.\n"
      "Lines end at CR (CR LF), or at LF in a file that holds no CR; a file of\n"
      "valid UTF-8 with characters beyond ASCII is UTF-8 text, any other code\n"
      "page 437.\n"
      "\n"
      "Keys: arrows move, letters search, Enter launches, Esc quits, F1 shows help.\n"
      "Mouse: a click moves the highlight, a click on the highlighted entry or on the\n"
      "ENTER key launches, \"(F1) Help\" shows help, the wheel moves up and down.\n"
      "The window must be at least 80 x 24 (80 x 25 shows every row; at 80 x 24 the\n"
      "blank row 25 is left out).\n"
      "\n"
      "Settings (environment):\n"
      "  KESTRILON_DRIVE_C   directory that stands for drive C (default: %s)\n"
      "  KESTRILON_SOUND     auto (default), off, or wav:FILE to record the tones\n"
      "  KESTRILON_BLINK     software (default), terminal (the terminal's blink) or\n"
      "                      off (a steady highlight, yellow on black)\n"
      "  KESTRILON_MOUSE     on (default: clicks act on the menu) or off (the mouse\n"
      "                      is left to the terminal)\n"
      "  ESCDELAY            milliseconds to tell Esc from a key sequence, 0 to\n"
      "                      10000 (default 25; 100 over ssh); other values ignored\n"
      "  LINES, COLUMNS      ignored: the window's real size is used\n"
      "\n"
      "Exit status: 0 a batch file was written; 1 no terminal; 2 bad option;\n"
      "130 Ctrl+C at the parameter prompt; 128+N signal N; otherwise the number of\n"
      "the error that ended the run (53 File not found, 76 Path not found, ...).\n",
      kCallingScriptHelp, kDriveCHelp);
}

// Each line of the settings' warnings on standard error, named as ours.
void PrintSettingWarnings(const std::string& warnings) {
  std::size_t start = 0;
  while (start < warnings.size()) {
    const std::size_t end = std::min(warnings.find('\n', start), warnings.size());
    std::fprintf(stderr, "kestrilon: %.*s\n", static_cast<int>(end - start), warnings.c_str() + start);
    start = end + 1;
  }
}

void PrintFileFailure(const kestrilon::FileFailure& failure) {
  std::fprintf(stderr, "kestrilon: cannot %s %s: %s\n", failure.writing ? "write" : "read", failure.path.c_str(),
               failure.reason.c_str());
}

// Reads the menu file as the program would and prints what it will show.
int CheckMenuFile(const char* path) {
  using namespace kestrilon;
  const std::filesystem::path file = NativePath(path != nullptr ? std::string_view(path) : kMenuFileName);
  const std::filesystem::path directory_path = file.has_parent_path() ? file.parent_path() : ".";
  const std::string directory = NativePathText(directory_path);
  NativeFiles files(directory, directory);
  std::unique_ptr<InputFile> input;
  int failure = files.open_for_reading(NativePathText(file.filename()), input);
  // The program never reads more than the bound of its menu text and the
  // line ends of 60 lines, so the start of a huge file tells all.
  constexpr std::size_t kEnoughBytes = kMaxMenuTextBytes + 64 * 1024;
  std::string bytes;
  bool whole = false;
  char buffer[64 * 1024];
  while (failure == 0 && bytes.size() < kEnoughBytes) {
    const std::size_t got = input->read(buffer, sizeof buffer, failure);
    if (got == 0) {
      whole = failure == 0;
      break;
    }
    bytes.append(buffer, got);
  }
  // With no CR (nor Ctrl-Z) in that start, the menu reads a Unix file, but
  // a CR further on makes it a DOS file whose first line is too long: the
  // rest is searched for one, which CheckMenu then sees at the end.
  bool searching = !whole && bytes.find_first_of("\r\x1a") == std::string::npos;
  while (failure == 0 && searching) {
    const std::size_t got = input->read(buffer, sizeof buffer, failure);
    const std::string_view chunk(buffer, got);
    const std::size_t found = chunk.find_first_of("\r\x1a");
    if (found != std::string_view::npos && chunk[found] == '\r') bytes += '\r';
    searching = got != 0 && found == std::string_view::npos;
  }
  const MenuCheck check = failure == 0 ? CheckMenu(bytes, whole) : MenuCheck{};
  if (failure == 0) failure = check.error;
  if (failure != 0) {
    if (files.last_failure())
      PrintFileFailure(*files.last_failure());
    else
      std::fprintf(stderr, "kestrilon: %s: %s\n", NativePathText(file).c_str(), std::string(ErrorMessage(failure)).c_str());
    return failure;
  }
  std::printf("%s\n%s%d warning%s\n", NativePathText(file).c_str(), check.report.c_str(), check.warnings,
              check.warnings == 1 ? "" : "s");
  std::fflush(stdout);
  return check.warnings == 0 ? kCheckCleanStatus : kCheckWarningsStatus;
}

// Whether argv[i] is option `name`, given as "NAME VALUE" (the value is
// then taken, and `i` moves past it) or as "NAME=VALUE". `missing` is set
// when the value is not there.
bool OptionWithValue(int argc, char** argv, int& i, std::string_view name, std::string& value, bool& missing) {
  const std::string_view arg = argv[i];
  missing = false;
  if (arg == name) {
    if (i + 1 >= argc) {
      missing = true;
      return true;
    }
    value = argv[++i];
    return true;
  }
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
    return true;
  }
  return false;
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
  // A write to a closed pipe or beyond the file size limit fails with an
  // error (reported like any other) instead of killing the process.
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::unique_ptr<HandOff> hand_off;
  for (int i = 1; i < argc; ++i) {
    std::string value, why_not;
    bool missing = false;
    const bool to_fd = OptionWithValue(argc, argv, i, "--hand-off-fd", value, missing);
    if (to_fd || OptionWithValue(argc, argv, i, "--hand-off-file", value, missing)) {
      const char* option = to_fd ? "--hand-off-fd" : "--hand-off-file";
      if (missing) {
        std::fprintf(stderr, "kestrilon: %s needs a value (try --help)\n", option);
        return kUsageStatus;
      }
      if (hand_off) {
        std::fprintf(stderr, "kestrilon: only one hand-off option is taken (try --help)\n");
        return kUsageStatus;
      }
      hand_off = to_fd ? HandOff::ToDescriptor(value, why_not) : HandOff::ToFile(value, why_not);
      if (!hand_off) {
        std::fprintf(stderr, "kestrilon: %s\n", why_not.c_str());
        return kUsageStatus;
      }
      continue;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
      std::printf("kestrilon %s\n%s\n", kVersion, kLicenceLine);
      return 0;
    }
    // "--check", "--check FILE" or "--check=FILE", and nothing after it.
    const bool check_joined = std::strncmp(argv[i], "--check=", 8) == 0;
    if (check_joined || std::strcmp(argv[i], "--check") == 0) {
      const char* file = check_joined ? argv[i] + 8 : (i + 1 < argc ? argv[++i] : nullptr);
      if (i + 1 < argc) {
        std::fprintf(stderr, "kestrilon: --check takes one file at most (try --help)\n");
        return kUsageStatus;
      }
      if (file != nullptr && *file == '\0') {
        std::fprintf(stderr, "kestrilon: --check= needs a file name (try --help)\n");
        return kUsageStatus;
      }
      return CheckMenuFile(file);
    }
    std::fprintf(stderr, "kestrilon: unknown option '%s' (try --help)\n", argv[i]);
    return kUsageStatus;
  }

  const std::string current_directory = NativeCurrentDirectory();
  const std::string drive_c = NativeDriveC(current_directory);

  std::string why_not;
  const NativeTerminalSettings terminal_settings = NativeTerminalSettings::FromEnvironment();
  auto terminal = NativeTerminal::Open(terminal_settings, why_not);
  if (!terminal) {
    std::fprintf(stderr, "kestrilon: %s\n", why_not.c_str());
    return kNoTerminalStatus;
  }
  auto speaker = MakeSpeaker(Setting("KESTRILON_SOUND"));
  NativeFiles files(current_directory, drive_c);
  RealHost host(*terminal, *speaker, files);

  int status = 0;
  std::optional<std::string> committed_batch;
  try {
    Program program(host);
    status = program.Run();
    committed_batch = std::move(program.machine().committed_batch);
  } catch (const TerminationRequest& request) {
    status = 128 + request.signal_number;
  }
  speaker->finish();
  terminal->restore();
  // The report could not reach standard output (kept for after the restore
  // and written only now, when that is the console).
  if (terminal->stdout_failed()) status = error::kDeviceIoError;
  PrintSettingWarnings(terminal_settings.warning);
  // The report names the error as the program knows it; this line says
  // which file and why, in the system's words, below the restored report.
  if (status != 0 && files.last_failure()) PrintFileFailure(*files.last_failure());
  // The calling script runs what it is handed, so it is handed something
  // only when the run ended as a launch or a quit; a failed hand-off makes
  // the status non-zero, so that the script runs nothing at all.
  if (hand_off && status == 0) {
    if (!committed_batch) {
      std::fprintf(stderr, "kestrilon: no batch file was written to hand off\n");
      return error::kDeviceIoError;
    }
    std::string why_not;
    if (const int failure = hand_off->Deliver(*committed_batch, why_not); failure != 0) {
      std::fprintf(stderr, "kestrilon: %s\n", why_not.c_str());
      return failure;
    }
  }
  return status;
}
