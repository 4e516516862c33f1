// Where things are on this machine: the folder whose menu the calling
// script shows, the calling script itself, and the example menu a new menu
// starts from. Each is looked for from the executable's own folder first
// (an install moved as a whole, a checkout's build/NAME/), then under the
// install prefix this build was made for.
#pragma once

#include <optional>
#include <string>

namespace kestrilon {

// The menu folder as the calling script chooses it. POSIX: KESTRILON_HOME,
// else ~/.kestrilon when that is a folder, else
// ${XDG_CONFIG_HOME:-~/.config}/kestrilon. Windows: %KESTRILON_HOME%,
// else %APPDATA%\Kestrilon. A relative KESTRILON_HOME is taken from the
// current folder.
std::string MenuFolder();

// The state folder, where the calling script has the batch files written.
// POSIX: ${XDG_STATE_HOME:-~/.local/state}/kestrilon (a relative
// XDG_STATE_HOME is ignored). Windows: %LOCALAPPDATA%\Kestrilon.
std::string StateFolder();

// The installed calling script (kestrilon.sh, or X.BAT on Windows); none
// when no copy is found.
std::optional<std::string> CallingScriptPath();

// Where `cmake --install` puts the calling script for this build's prefix.
std::string CallingScriptInstallPath();

// The example menu to copy for a first menu; none when no copy is found.
std::optional<std::string> ExampleMenuPath();

}  // namespace kestrilon
