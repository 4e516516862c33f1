// A setting's value as a warning on standard error shows it: its first 40
// characters, each control byte (or byte outside ASCII) as "?", and "..."
// when it was longer, so no value can send bytes to the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace kestrilon {

inline std::string ShownSettingValue(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown;
  for (const char ch : text.substr(0, kShown)) shown += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
  if (text.size() > kShown) shown += "...";
  return shown;
}

}  // namespace kestrilon
