// The terminal after the full-screen host has given it back: nothing is
// drawn any more, and the keyboard is read as plain bytes. What is left of
// a run then (the wait at the end of an error report) still sleeps and
// waits for a key, without echo and without waiting for a whole line.
#pragma once

#include "platform/host.h"
#include "platform/key.h"

namespace kestrilon {

class PlainTty {
 public:
  // `in_fd` is the terminal's input; -1 when there is none (every wait then
  // only sleeps, and no key ever comes).
  explicit PlainTty(int in_fd) : in_fd_(in_fd) {}

  // Sleeps until `deadline`, typed bytes neither echoed nor shown.
  void sleep_until(Micros deadline) const;
  // Waits until a byte is typed or `deadline`, and adds the keys of what was
  // read to `keys`, each but the first marked as following.
  void read_keys(Micros deadline, KeyArrivals& keys) const;
  // Throws away what has been typed and not read.
  void discard_input() const;

 private:
  int in_fd_;
};

}  // namespace kestrilon
