// A key as the PC keyboard reports it: one character code, or code 0 and a
// scan code for keys that have no character (F2, Home, the arrows ...).
// A character beyond ASCII typed in a UTF-8 locale is a Unicode key: code
// and scan 0, the character in `unicode`, its text the character's UTF-8.
// This is the value that crosses the Host interface; the core turns it into
// the key text that PollKey returns.
//
// The same value carries the mouse presses the core acts on: a left click
// on a screen cell, or a turn of the wheel. The host sends no others
// (releases, motion and the other buttons mean nothing here), and the core
// turns each press into a key, a click event or nothing before anything
// polls it, so a mouse press never becomes a key text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace kestrilon {

enum class MouseAction : std::uint8_t { kNone, kLeftPress, kWheelUp, kWheelDown };

struct Key {
  std::uint8_t code = 0;  // the character; 0 for an extended key
  std::uint8_t scan = 0;  // the PC scan code of an extended key
  MouseAction mouse = MouseAction::kNone;
  std::uint8_t row = 0;  // the screen cell of a left click: row 1-25,
  std::uint8_t col = 0;  // column 1-80
  char32_t unicode = 0;  // a typed character beyond ASCII, or 0

  bool is_mouse() const { return mouse != MouseAction::kNone; }

  bool is_unicode() const { return unicode != 0; }
  bool extended() const { return code == 0 && unicode == 0; }
  // "x" for an ordinary key, the UTF-8 of a Unicode key, "\0" followed by
  // the scan code otherwise.
  std::string text() const {
    if (is_unicode()) {
      std::string utf8;
      AppendUtf8(utf8, unicode);
      return utf8;
    }
    return extended() ? std::string{'\0', static_cast<char>(scan)}
                      : std::string(1, static_cast<char>(code));
  }
  friend bool operator==(const Key&, const Key&) = default;

  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t scan_code) { return Key{0, scan_code}; }
  static constexpr Key LeftClick(int row, int col) {
    return Key{0, 0, MouseAction::kLeftPress, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col)};
  }
  static constexpr Key Wheel(MouseAction turn) { return Key{0, 0, turn}; }
  static constexpr Key Unicode(char32_t ch) { return Key{0, 0, MouseAction::kNone, 0, 0, ch}; }
};

using KeyList = std::vector<Key>;

// A key as it reached the host. Keys that reached it in one read of the
// terminal were pressed one after another, however close together (a fast
// double tap over a slow link, key repeat on a busy machine, a paste, a
// multiplexer that batches input): `follows` is set on each of them but the
// first of the read, so the program can take them one at a time.
struct KeyArrival {
  Key key;
  bool follows = false;
  friend bool operator==(const KeyArrival&, const KeyArrival&) = default;
};
using KeyArrivals = std::vector<KeyArrival>;

// PC scan codes of the extended keys the program and its hosts name.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117;
}  // namespace scan

inline constexpr Key kKeyF1 = Key::Extended(scan::kF1);
inline constexpr Key kKeyUp = Key::Extended(scan::kUp);
inline constexpr Key kKeyDown = Key::Extended(scan::kDown);
inline constexpr Key kKeyLeft = Key::Extended(scan::kLeft);
inline constexpr Key kKeyRight = Key::Extended(scan::kRight);
inline constexpr Key kKeyEnter = Key::Char(13);
inline constexpr Key kKeyEsc = Key::Char(27);
inline constexpr Key kKeyBackspace = Key::Char(8);
inline constexpr Key kKeyTab = Key::Char(9);
inline constexpr Key kKeyCtrlC = Key::Char(3);

}  // namespace kestrilon
