// KESTRILON_BLINK: how the terminal hosts show blinking cells.
#pragma once

#include <string>

namespace kestrilon {

enum class BlinkSetting {
  kSoftware,  // the host redraws blinking cells shown and hidden (the default)
  kTerminal,  // the terminal's own blink attribute
  kOff,       // blinking cells shown steadily, in their colours
};

struct BlinkChoice {
  BlinkSetting setting = BlinkSetting::kSoftware;
  std::string warning;  // one line for standard error when the value is unknown
};

// The setting a value of KESTRILON_BLINK names; unset or empty is the
// default. An unknown value gives the default and a warning.
BlinkChoice ParseBlinkSetting(const char* value);

}  // namespace kestrilon
