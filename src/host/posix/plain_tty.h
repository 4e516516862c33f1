// The terminal after the full-screen host has given it back: nothing is
// drawn any more, and the keyboard is read as plain bytes. What is left of
// a run then (the wait at the end of an error report) still sleeps and
// waits for a key, without echo and without waiting for a whole line.
#pragma once

#include "host/common/plain_device.h"
#include "platform/host.h"
#include "platform/key.h"

namespace kestrilon {

class PlainTty : public PlainDevice {
 public:
  // `in_fd` is the terminal's input; -1 when there is none (every wait then
  // only sleeps, and no key ever comes).
  explicit PlainTty(int in_fd) : in_fd_(in_fd) {}

  // Waits until a byte is typed or `timeout` has passed, typed bytes
  // neither echoed nor shown.
  void wait(Micros timeout) override;
  // Adds the keys of the bytes typed, one a byte.
  bool read(Micros now, const ScreenView& view, KeyList& keys) override;
  void discard_input() override;

 private:
  int in_fd_;
};

}  // namespace kestrilon
