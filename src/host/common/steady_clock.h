// The real machine's clock: the steady clock in microseconds. Every deadline
// that the core hands to the terminal and the speaker is on this clock.
#pragma once

#include <chrono>

#include "platform/host.h"

namespace kestrilon {

inline Micros SteadyNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace kestrilon
