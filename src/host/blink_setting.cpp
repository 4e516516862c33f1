#include "host/blink_setting.h"

#include <string_view>

namespace kestrilon {

BlinkChoice ParseBlinkSetting(const char* value) {
  BlinkChoice choice;
  const std::string_view text = value != nullptr ? value : "";
  if (text.empty() || text == "software") return choice;
  if (text == "terminal") {
    choice.setting = BlinkSetting::kTerminal;
  } else if (text == "off") {
    choice.setting = BlinkSetting::kOff;
  } else {
    // The value goes to standard error as it was given, so it is shown
    // without any control byte that could reach the user's terminal.
    std::string shown;
    for (const char ch : text.substr(0, 40)) shown += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
    if (text.size() > 40) shown += "...";
    choice.warning = "KESTRILON_BLINK=" + shown + " is not software, terminal or off; the highlight blinked in software";
  }
  return choice;
}

}  // namespace kestrilon
