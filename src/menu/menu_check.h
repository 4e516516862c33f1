// The report of `kestrilon --check`: what a menu file will show, entry by
// entry and field by field, read exactly as the program reads it, with
// warnings for what tends to surprise people.
#pragma once

#include <string>
#include <string_view>

namespace kestrilon {

struct MenuCheck {
  std::string report;  // printable text, one item a line
  int warnings = 0;
};

// `bytes` is the whole content of the menu file.
MenuCheck CheckMenu(std::string_view bytes);

}  // namespace kestrilon
