// Writes all of a buffer to a file descriptor, as often as the kernel asks
// (a terminal may take a large frame in parts; a signal may cut a write
// short).
#pragma once

#include <string_view>

namespace kestrilon {

// False when a write failed; what was written stays written.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace kestrilon
