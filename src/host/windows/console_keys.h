// Console key events to PC keys. The console reports each key with the
// character it types (UTF-16, 0 for none), the keyboard's scan code and
// the state of the modifier keys. The scan code is the PC's own, so the
// keys without a character (F1, the arrows, Home ...) map directly; with
// Shift, Ctrl or Alt they take the PC's extended codes for that
// combination. Pure functions, without windows.h, so that the tests state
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
  char16_t character = 0;        // uChar.UnicodeChar
  std::uint16_t scan_code = 0;   // wVirtualScanCode
  std::uint32_t state = 0;       // dwControlKeyState
};

// The PC key of one key press; nothing for a key the PC keyboard has no
// code for (a modifier on its own, a character outside code page 437).
std::optional<Key> TranslateConsoleKey(const ConsoleKeyEvent& event);

}  // namespace kestrilon
