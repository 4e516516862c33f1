// The settings a run takes from its environment, read in one place by one
// table: each variable's name, the words it takes and what the run does
// instead when its value is unknown. Every unknown value gives one line of
// warning; the warnings are kept for standard error once the run is over
// (while the menu shows, standard error would be painted over).
//
//   KESTRILON_BLINK  software (default), terminal or off
//   KESTRILON_MOUSE  on (default) or off
//   KESTRILON_SOUND  auto (default), off or wav:FILE; an unknown value is
//                    silent, as a mistyped setting should not make noise
//   ESCDELAY         milliseconds after Esc, 0 to 10000 (digits only);
//                    default 25, or 100 on a remote login (SSH_CONNECTION
//                    or SSH_TTY set and not empty). Other values are
//                    ignored without a warning: the variable is curses'
//                    own, shared with every curses program
//   NO_COLOR         any value but the empty one: no colours
//
// Unset and empty are the default everywhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kestrilon {

enum class BlinkSetting {
  kSoftware,  // the host redraws blinking cells shown and hidden (the default)
  kTerminal,  // the terminal's own blink attribute
  kOff,       // blinking cells shown steadily, in their colours
};

inline constexpr int kLocalEscapeDelayMs = 25;
inline constexpr int kRemoteEscapeDelayMs = 100;

struct Settings {
  BlinkSetting blink = BlinkSetting::kSoftware;
  // Ask the terminal for mouse reports; off leaves the mouse to the
  // terminal's own text selection.
  bool mouse = true;
  // The sound as MakeSpeaker takes it: "" (auto), "auto", "off" or
  // "wav:FILE"; "off" for a value that is none of these.
  std::string sound;
  // Milliseconds curses waits after Esc for the rest of a key sequence.
  int escape_delay_ms = kLocalEscapeDelayMs;
  // Draw in colours; false draws as on a terminal that has none.
  bool colour = true;
  // One line each (no line end, no control byte) for the values that were
  // not understood, in the order of the table.
  std::vector<std::string> warnings;
};

// The value of an environment variable, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

Settings ReadSettings(const EnvironmentLookup& lookup);

// ReadSettings of this process's environment.
Settings SettingsFromEnvironment();

}  // namespace kestrilon
