#include "host/posix/terminal_palette.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace kestrilon {

void LeavePaletteAlone() {
  // The string lives in the description curses read into memory; with its
  // first byte gone curses still "sends" it, and sends nothing.
  char* reset_palette = tigetstr("oc");
  if (reset_palette != nullptr && reset_palette != reinterpret_cast<char*>(-1)) *reset_palette = '\0';
}

}  // namespace kestrilon
