// Thrown by a Terminal (platform/host.h) through the core when the run must
// end at once: a termination signal, or the terminal went away. The core lets
// it pass; main() catches it, restores the terminal and exits with 128 + the
// signal's number.
#pragma once

namespace kestrilon {

struct TerminationRequest {
  int signal_number;
};

}  // namespace kestrilon
