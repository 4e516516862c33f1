#include "app/run_menu.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/file_in_folder.h"
#include "control/program.h"
#include "host/common/hand_off.h"
#include "host/common/redirected_file.h"
#include "host/common/settings.h"
#include "host/native.h"
#include "host/sound/speaker_host.h"
#include "menu/load_menu_file.h"
#include "platform/errors.h"
#include "platform/termination.h"

namespace kestrilon {
namespace {

// Each of the settings' warnings on standard error, a line each, named as
// ours.
void PrintSettingWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) std::fprintf(stderr, "kestrilon: %s\n", warning.c_str());
}

// The place the command line names for the hand-off, checked now so that a
// wrong one is a usage error; none when no hand-off was asked for (then
// `ok` stays true).
std::unique_ptr<HandOff> OpenHandOff(const CommandLine& line, bool& ok) {
  ok = true;
  if (line.hand_off == CommandLine::HandOff::kNone) return nullptr;
  std::string why_not;
  auto hand_off = line.hand_off == CommandLine::HandOff::kDescriptor
                      ? HandOff::ToDescriptor(line.hand_off_target, why_not)
                      : HandOff::ToFile(line.hand_off_target, why_not);
  if (!hand_off) {
    std::fprintf(stderr, "kestrilon: %s\n", why_not.c_str());
    ok = false;
  }
  return hand_off;
}

// Shows the menu until a launch or a quit ends the run, and hands the
// batch file over when one was asked for. Returns the exit status.
int RunMenuWith(const CommandLine& line, HandOff* hand_off) {
  const std::string current_directory = NativeCurrentDirectory();
  const std::string drive_c = NativeDriveC(current_directory);

  std::string why_not;
  const Settings settings = SettingsFromEnvironment();
  auto terminal = NativeTerminal::Open(NativeTerminalSettings::From(settings), why_not);
  if (!terminal) {
    std::fprintf(stderr, "kestrilon: %s\n", why_not.c_str());
    return kNoTerminalStatus;
  }
  auto speaker = MakeSpeaker(settings.sound);
  NativeFiles files(current_directory, drive_c);
  // With --menu, MENU.DAT is read from the files of the folder that holds
  // FILE, under FILE's own name; everything else stays where it was.
  const FileInFolder menu = SplitPath(line.menu_file.value_or(std::string(kMenuFileName)));
  NativeFiles menu_folder_files(menu.folder, drive_c);
  RedirectedFile redirected(files, kMenuFileName, menu_folder_files, menu.name);
  Files& program_files = line.menu_file ? static_cast<Files&>(redirected) : files;
  RealHost host(*terminal, *speaker, program_files);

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
  PrintSettingWarnings(settings.warnings);
  // The report names the error as the program knows it; this line says
  // which file and why, in the system's words, below the restored report.
  // A failure to read the menu ends the run at once, so when the menu's
  // folder failed, that is the failure that counts.
  if (status != 0) {
    if (menu_folder_files.last_failure())
      PrintFileFailure(*menu_folder_files.last_failure());
    else if (files.last_failure())
      PrintFileFailure(*files.last_failure());
  }
  // The calling script runs what it is handed, so it is handed something
  // only when the run ended as a launch or a quit; a failed hand-off makes
  // the status non-zero, so that the script runs nothing at all.
  if (hand_off && status == 0) {
    if (!committed_batch) {
      std::fprintf(stderr, "kestrilon: no batch file was written to hand off\n");
      return error::kDeviceIoError;
    }
    if (const int failure = hand_off->Deliver(*committed_batch, why_not); failure != 0) {
      std::fprintf(stderr, "kestrilon: %s\n", why_not.c_str());
      return failure;
    }
  }
  return status;
}

}  // namespace

int RunMenu(const CommandLine& line) {
  bool hand_off_ok = true;
  const std::unique_ptr<HandOff> hand_off = OpenHandOff(line, hand_off_ok);
  if (!hand_off_ok) return kUsageStatus;
  return RunMenuWith(line, hand_off.get());
}

}  // namespace kestrilon
