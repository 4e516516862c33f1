// The five trapped keys and their event records. Once an event is armed, a
// press of its key never reaches the type-ahead queue: it only sets the
// event's pending flag (several presses in one step count as one), and the
// program's step() delivers it. The hold counters say where navigation
// handlers must wait.
//
// A sixth event, armed after the five, is the click on an entry's button:
// a navigation event like the arrows, under the same rules, whose handler
// moves the highlight to the clicked entry. Its press is a mouse press, not
// a key; the cell clicked is kept with the event.
#pragma once

#include <array>
#include <functional>

#include "platform/key.h"

namespace kestrilon {

// In the order start-up arms them, which is also the order of delivery.
enum class KeyEvent { kF1, kDown, kUp, kRight, kLeft, kClick };
inline constexpr int kKeyEventCount = 6;
inline constexpr std::array<KeyEvent, kKeyEventCount> kArmOrder = {
    KeyEvent::kF1, KeyEvent::kDown, KeyEvent::kUp, KeyEvent::kRight, KeyEvent::kLeft, KeyEvent::kClick};

inline constexpr Key KeyOf(KeyEvent event) {
  switch (event) {
    case KeyEvent::kF1: return kKeyF1;
    case KeyEvent::kDown: return kKeyDown;
    case KeyEvent::kUp: return kKeyUp;
    case KeyEvent::kRight: return kKeyRight;
    case KeyEvent::kLeft: return kKeyLeft;
    case KeyEvent::kClick: return Key::LeftClick(0, 0);  // no key raises it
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
  // Above 0 while the quick search takes one of its navigation steps (a
  // MoveDown). Such a step is one unit, as a navigation handler is: nothing
  // at all is delivered until it has returned, F1 included, so no handler
  // ever finds the selection half moved.
  int search_steps = 0;
  // Set when the help screen takes over: the work it interrupted is
  // abandoned, so that work's holds no longer apply.
  bool help_active = false;
  // Set once a batch file is being created: from then on F1 does nothing.
  bool f1_dead = false;
  // The screen cell of the click that the click event holds (the first one
  // while it is pending; later clicks are lost, as further presses of a key
  // are).
  int click_row = 0;
  int click_col = 0;
  // A left click where the screen waits for any key (the help screen, the
  // blanker's box, the dark screen): the wait takes it as a key.
  bool any_key_clicked = false;

  KeyEventRecord& operator[](KeyEvent event) { return records[static_cast<int>(event)]; }
  const KeyEventRecord& operator[](KeyEvent event) const { return records[static_cast<int>(event)]; }
};

// Adds one to a counter for as long as it lives, so that no exit path (a
// restart, a fatal error) can leave the count raised.
class ScopedCount {
 public:
  explicit ScopedCount(int& count) : count_(count) { ++count_; }
  ~ScopedCount() { --count_; }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

 private:
  int& count_;
};

// Holds navigation handlers for as long as it lives.
class NavigationHold : public ScopedCount {
 public:
  explicit NavigationHold(KeyEvents& events) : ScopedCount(events.navigation_holds) {}
};

// Marks a navigation step the quick search takes, for as long as it runs.
class SearchStep : public ScopedCount {
 public:
  explicit SearchStep(KeyEvents& events) : ScopedCount(events.search_steps) {}
};

}  // namespace kestrilon
