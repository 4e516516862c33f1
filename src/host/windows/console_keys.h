// Console key events to PC keys. The console reports each key with the
// character it types (UTF-16, 0 for none), the keyboard's scan code and
// the state of the modifier keys. The scan code is the PC's own, so the
// keys without a character (F1, the arrows, Home ...) map directly; with
// Shift, Ctrl or Alt they take the PC's extended codes for that
// combination (pc_keys.h). Pure functions, without windows.h, so that the tests state
// the cases plainly.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/key.h"

namespace kestrilon {

// The modifier bits of a console key event (the dwControlKeyState values).
namespace console_state {
inline constexpr std::uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004, kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
}  // namespace console_state

struct ConsoleKeyEvent {
  char32_t character = 0;        // uChar.UnicodeChar, its surrogate pair joined (SurrogatePairs)
  std::uint16_t scan_code = 0;   // wVirtualScanCode
  std::uint32_t state = 0;       // dwControlKeyState
};

// The PC key of one key press; nothing for a key the PC keyboard has no
// code for (a modifier on its own). Characters are translated as the
// terminal's are (typed_character.h): a character beyond code page 437 is a
// Unicode key, as in a UTF-8 locale.
std::optional<Key> TranslateConsoleKey(const ConsoleKeyEvent& event);

// The console reports a character beyond the Basic Multilingual Plane as
// two key events, one for each half of its surrogate pair. Takes the
// UTF-16 units of the key events in order: the character once it is
// whole, nothing after a first half (or for a half on its own).
class SurrogatePairs {
 public:
  std::optional<char32_t> add(char16_t unit);

 private:
  char16_t high_ = 0;
};

}  // namespace kestrilon
