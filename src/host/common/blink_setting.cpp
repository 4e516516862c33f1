#include "host/common/blink_setting.h"

#include <string_view>

#include "host/common/setting_value.h"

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
    choice.warning = "KESTRILON_BLINK=" + ShownSettingValue(text) +
                     " is not software, terminal or off; the highlight blinked in software";
  }
  return choice;
}

}  // namespace kestrilon
