// The five trapped keys and their event records. Once an event is armed, a
// press of its key never reaches the type-ahead queue: it only sets the
// event's pending flag (several presses in one step count as one), and the
// program's step() delivers it. The hold counters say where navigation
// handlers must wait.
#pragma once

#include <array>
#include <functional>

#include "platform/key.h"

namespace kestrilon {

// In the order start-up arms them, which is also the order of delivery.
enum class KeyEvent { kF1, kDown, kUp, kRight, kLeft };
inline constexpr int kKeyEventCount = 5;
inline constexpr std::array<KeyEvent, kKeyEventCount> kArmOrder = {
    KeyEvent::kF1, KeyEvent::kDown, KeyEvent::kUp, KeyEvent::kRight, KeyEvent::kLeft};

inline constexpr Key KeyOf(KeyEvent event) {
  switch (event) {
    case KeyEvent::kF1: return kKeyF1;
    case KeyEvent::kDown: return kKeyDown;
    case KeyEvent::kUp: return kKeyUp;
    case KeyEvent::kRight: return kKeyRight;
    case KeyEvent::kLeft: return kKeyLeft;
  }
  return kKeyF1;
}

struct KeyEventRecord {
  std::function<void()> handler;  // bound by start-up
  bool armed = false;
  bool pending = false;  // a press waits for delivery
  bool running = false;  // the handler has been entered and has not returned
};

struct KeyEvents {
  std::array<KeyEventRecord, kKeyEventCount> records{};
  // Above 0 while the core is somewhere a navigation handler must not run
  // (inside a quick search, a launch or a quit). Presses are held meanwhile.
  int navigation_holds = 0;
  // Set when the help screen takes over: the work it interrupted is
  // abandoned, so that work's holds no longer apply.
  bool help_active = false;
  // Set once a batch file is being created: from then on F1 does nothing.
  bool f1_dead = false;

  KeyEventRecord& operator[](KeyEvent event) { return records[static_cast<int>(event)]; }
  const KeyEventRecord& operator[](KeyEvent event) const { return records[static_cast<int>(event)]; }
};

// Holds navigation handlers for as long as it lives.
class NavigationHold {
 public:
  explicit NavigationHold(KeyEvents& events) : events_(events) { ++events_.navigation_holds; }
  ~NavigationHold() { --events_.navigation_holds; }
  NavigationHold(const NavigationHold&) = delete;
  NavigationHold& operator=(const NavigationHold&) = delete;

 private:
  KeyEvents& events_;
};

}  // namespace kestrilon
