#include "host/posix/colour_terminal.h"

namespace kestrilon {
namespace {

constexpr const char* kAnnouncements[] = {
    "XTERM_VERSION",       // xterm
    "VTE_VERSION",         // GNOME Terminal, xfce4-terminal, lxterminal, sakura, Tilix ...
    "KONSOLE_VERSION",     // Konsole
    "COLORTERM",           // set by many (truecolor, 24bit, rxvt-xpm ...)
    "KITTY_WINDOW_ID",     // kitty
    "ALACRITTY_WINDOW_ID", // Alacritty
    "ALACRITTY_LOG",       // Alacritty, older versions
    "WEZTERM_PANE",        // WezTerm
    "MLTERM",              // mlterm
    "TERMINATOR_UUID",     // Terminator
    "TERM_PROGRAM",        // iTerm2, Apple's Terminal, WezTerm, VS Code ...
    "TMUX",                // tmux, which shows 256 colours whatever runs it
    "STY",                 // GNU screen, likewise
};

}  // namespace

std::span<const char* const> ColourAnnouncements() { return kAnnouncements; }

std::string DescriptionForColours(std::string_view term, int colours,
                                  const std::function<const char*(const char*)>& environment,
                                  const std::function<int(const std::string&)>& colours_of) {
  const std::string own(term);
  if (colours >= 16 || term.empty()) return own;
  bool announced = false;
  for (const char* name : kAnnouncements) {
    const char* value = environment(name);
    if (value != nullptr && *value != '\0') announced = true;
  }
  if (!announced) return own;
  const std::string family(term.substr(0, term.find('-')));
  for (const char* suffix : {"-256color", "-16color"}) {
    const std::string candidate = family + suffix;
    if (candidate != own && colours_of(candidate) >= 16) return candidate;
  }
  return own;
}

}  // namespace kestrilon
