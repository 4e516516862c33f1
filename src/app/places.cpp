#include "app/places.h"

#include <filesystem>
#include <vector>

#include "host/native.h"
#include "platform/install_places.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) { return NativeEnvironment(name); }

// The folder of the executable; empty when it is not known.
fs::path ExecutableFolder() {
  const std::string path = ExecutablePath();
  return path.empty() ? fs::path() : NativePath(path).parent_path();
}

// The first of `candidates` that is a regular file, made plain
// (lexically_normal: "bin/../share" as "share").
std::optional<std::string> FirstFile(const std::vector<fs::path>& candidates) {
  for (const fs::path& candidate : candidates) {
    std::error_code failed;
    if (!candidate.empty() && fs::is_regular_file(candidate, failed)) return NativePathText(candidate.lexically_normal());
  }
  return std::nullopt;
}

}  // namespace

std::string MenuFolder() {
  std::error_code failed;
  const std::string home_setting = Environment("KESTRILON_HOME");
  if (!home_setting.empty()) return NativePathText(fs::absolute(NativePath(home_setting), failed).lexically_normal());
#if defined(_WIN32)
  return NativePathText(NativePath(Environment("APPDATA")) / "Kestrilon");
#else
  const fs::path home = Environment("HOME");
  if (fs::is_directory(home / ".kestrilon", failed)) return (home / ".kestrilon").string();
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
  const fs::path config = Environment("XDG_CONFIG_HOME");
  return ((config.is_absolute() ? config : home / ".config") / "kestrilon").string();
#endif
}

std::string StateFolder() {
#if defined(_WIN32)
  return NativePathText(NativePath(Environment("LOCALAPPDATA")) / "Kestrilon");
#else
  const fs::path home = Environment("HOME");
  const fs::path state = Environment("XDG_STATE_HOME");
  return ((state.is_absolute() ? state : home / ".local" / "state") / "kestrilon").string();
#endif
}

// The calling script: beside the program in the Windows archive; under
// share/ of an install; the checkout's shell/ for a program built in its
// build/NAME/; where this build's prefix puts it.
std::optional<std::string> CallingScriptPath() {
  const fs::path here = ExecutableFolder();
  if (here.empty()) return FirstFile({CallingScriptInstallPath()});
#if defined(_WIN32)
  return FirstFile({here / "X.BAT", here / ".." / ".." / "shell" / "X.BAT"});
#else
  return FirstFile({here / ".." / "share" / "kestrilon" / "kestrilon.sh", here / ".." / ".." / "shell" / "kestrilon.sh",
                    CallingScriptInstallPath()});
#endif
}

std::string CallingScriptInstallPath() {
#if defined(_WIN32)
  const fs::path here = ExecutableFolder();
  return NativePathText(here / "X.BAT");
#else
  return (fs::path(kInstallDataDir) / "kestrilon" / "kestrilon.sh").string();
#endif
}

// The example: beside the program in the Windows archive; under share/
// of an install (share/kestrilon/, or the documentation's examples/); the
// checkout's examples/ for a program built in its build/NAME/.
std::optional<std::string> ExampleMenuPath() {
  const fs::path here = ExecutableFolder();
  std::vector<fs::path> candidates;
  if (!here.empty()) {
#if defined(_WIN32)
    candidates.push_back(here / "MENU.DAT");
    candidates.push_back(here / ".." / ".." / "examples" / "windows" / "MENU.DAT");
#else
    candidates.push_back(here / ".." / "share" / "kestrilon" / "MENU.DAT");
    candidates.push_back(here / ".." / "share" / "doc" / "kestrilon" / "examples" / "MENU.DAT");
    candidates.push_back(here / ".." / ".." / "examples" / "MENU.DAT");
#endif
  }
#if !defined(_WIN32)
  candidates.push_back(fs::path(kInstallDataDir) / "kestrilon" / "MENU.DAT");
  candidates.push_back(fs::path(kInstallDocDir) / "examples" / "MENU.DAT");
#endif
  return FirstFile(candidates);
}

}  // namespace kestrilon
