// A file operation that failed, in the host's own terms: the path it was
// given and the system's reason (strerror on POSIX, the system message on
// Windows), for the line that tells the user what went wrong after the
// fatal error report.
#pragma once

#include <string>

namespace kestrilon {

struct FileFailure {
  bool writing = false;  // creating, writing or replacing; else reading
  std::string path;
  std::string reason;
};

}  // namespace kestrilon
