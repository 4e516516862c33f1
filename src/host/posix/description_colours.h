// How many colours a terminal description on this machine has.
#pragma once

#include <string>

namespace kestrilon {

// The colour count of the description `name` (0 when it has none), or -1
// when the machine has no description of that name. Loads it on its own,
// without curses screens; call it before newterm().
int DescriptionColours(const std::string& name, int fd);

}  // namespace kestrilon
