/*
 * Matches the setting's text exactly and case-sensitively, treating null like an empty string, so
 * "Off" counts as unknown and leaves the mouse on with a warning.
 */
#include "host/common/mouse_setting.h"

#include <string_view>

#include "host/common/setting_value.h"

namespace kestrilon {

MouseChoice ParseMouseSetting(const char* value) {
  MouseChoice choice;
  const std::string_view text = value != nullptr ? value : "";
  if (text.empty() || text == "on") return choice;
  if (text == "off") {
    choice.on = false;
  } else {
    choice.warning = "KESTRILON_MOUSE=" + ShownSettingValue(text) + " is not on or off; the mouse was on";
  }
  return choice;
}

}  // namespace kestrilon
