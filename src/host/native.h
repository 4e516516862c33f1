// The one place that picks the platform: the terminal, the files, the sound
// device, the running of another program (RunChildProgram, ProgramOnPath,
// ExecutablePath) and the real host of the machine the program is built for. POSIX
// gets curses on a terminal, POSIX files with drive C in the current
// directory and PortAudio; Windows gets the Win32 console, Win32 files with
// drive C as Windows itself reads "C:" (the current folder of drive C) and
// wave-out. KESTRILON_DRIVE_C names another folder on both. Everything both
// platforms share lives in host/common/ and host/sound/.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/common/steady_clock.h"
#include "host/sound/speaker_host.h"
#include "platform/host.h"

#if defined(_WIN32)
#include "host/windows/child_program.h"
#include "host/windows/console_host.h"
#include "host/windows/utf8_arguments.h"
#include "host/windows/windows_files.h"
#else
#include "host/posix/child_program.h"
#include "host/posix/posix_files.h"
#include "host/posix/terminal_host.h"
#endif

namespace kestrilon {

#if defined(_WIN32)
using NativeFiles = WindowsFiles;
using NativeTerminal = ConsoleHost;
using NativeTerminalSettings = ConsoleSettings;
#else
using NativeFiles = PosixFiles;
using NativeTerminal = TerminalHost;
using NativeTerminalSettings = TerminalSettings;
#endif

// The current directory, as NativeFiles takes it: its absolute path on
// POSIX, and empty on Windows, where names stay relative to the process's
// own current folder (so no ANSI round trip can spoil a Unicode path).
std::string NativeCurrentDirectory();

// The folder that stands for drive C: the value of KESTRILON_DRIVE_C when
// set, else `current_directory` on POSIX and empty (Windows' own drive C)
// on Windows.
std::string NativeDriveC(const std::string& current_directory);

// A path as the program holds it (UTF-8 on Windows, the bytes of the name
// on POSIX) as a std::filesystem path, and back. On Windows a narrow path
// is read in the ANSI code page, which would turn "田中" into "??".
std::filesystem::path NativePath(std::string_view text);
std::string NativePathText(const std::filesystem::path& path);

// The value of environment variable `name` as UTF-8 on Windows (read
// wide, so that %APPDATA% under C:\Users\田中 arrives whole) and as its
// bytes on POSIX; empty when it is not set.
std::string NativeEnvironment(const char* name);

// `setting` is the value of KESTRILON_SOUND:
//   "" or "auto"  the sound device (PortAudio when it was built in, wave-out
//                 on Windows) when one opens, else silent;
//   "off"         silent;
//   "wav:PATH"    writes what is played into the WAV file PATH.
// Any other value is silent. Never prints anything.
std::unique_ptr<HostSpeaker> MakeSpeaker(std::string_view setting);

// The calling script of this platform: X.BAT under cmd.exe on Windows,
// shell/kestrilon.sh elsewhere.
constexpr CommandShell NativeCommandShell() {
#if defined(_WIN32)
  return CommandShell::kCmd;
#else
  return CommandShell::kPosix;
#endif
}

// The real machine, put together from its parts: the terminal, a speaker,
// the files and the steady clock.
class RealHost : public Host {
 public:
  RealHost(Terminal& terminal, Speaker& speaker, Files& files)
      : terminal_(terminal), speaker_(speaker), files_(files) {}
  Terminal& terminal() override { return terminal_; }
  Speaker& speaker() override { return speaker_; }
  Files& files() override { return files_; }
  Micros now() override { return SteadyNow(); }
  CommandShell command_shell() const override { return NativeCommandShell(); }

 private:
  Terminal& terminal_;
  Speaker& speaker_;
  Files& files_;
};

}  // namespace kestrilon
