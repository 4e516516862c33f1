// KESTRILON_MOUSE: whether the terminal host asks the terminal for mouse
// reports (where the terminal has a mouse), or leaves the mouse to the
// terminal's own text selection.
#pragma once

#include <string>

namespace kestrilon {

struct MouseChoice {
  bool on = true;
  std::string warning;  // one line for standard error when the value is unknown
};

// The choice a value of KESTRILON_MOUSE names: "on" (also unset or empty)
// or "off". An unknown value gives the default and a warning.
MouseChoice ParseMouseSetting(const char* value);

}  // namespace kestrilon
