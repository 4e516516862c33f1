/*
 * Loads a terminal description just long enough to read its colour count, then makes the earlier
 * terminal current again and frees the loaded one.
 */
#include "host/posix/description_colours.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <algorithm>

namespace kestrilon {

int DescriptionColours(const std::string& name, int fd) {
  TERMINAL* const before = cur_term;
  int error = 0;
  if (setupterm(name.c_str(), fd, &error) != OK) {
    set_curterm(before);
    return -1;
  }
  // tigetnum answers with a negative number when there is no count; 0 keeps that apart from a
  // missing description.
  const int colours = std::max(tigetnum("colors"), 0);
  TERMINAL* const loaded = set_curterm(before);
  if (loaded != nullptr && loaded != before) del_curterm(loaded);
  return colours;
}

}  // namespace kestrilon
