// Terminal input to PC keys. curses hands over either a character or a
// function key code; this turns them into what the PC keyboard reports:
// one character code, or code 0 and a scan code.
//
// The functions here are pure. The terminal host feeds them what curses
// returns and tells them the key codes that only exist at run time (keys
// named by extended terminfo capabilities such as kLFT5, whose codes curses
// assigns when it loads the terminal description).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "host/common/screen_view.h"
#include "platform/key.h"

namespace kestrilon {

// One item of terminal input as wget_wch delivers it.
struct InputEvent {
  bool key_code = false;  // true: `value` is a curses KEY_ code
  int value = 0;          // otherwise a Unicode character
  static constexpr InputEvent Char(int ch) { return {false, ch}; }
  static constexpr InputEvent Code(int code) { return {true, code}; }
};

// Key codes the host gives to byte sequences it defines itself with
// define_key: the scan code of the key, offset into a range curses never
// assigns.
inline constexpr int kOwnKeyCodeBase = 0x4000;
constexpr int OwnKeyCode(std::uint8_t scan_code) { return kOwnKeyCodeBase + scan_code; }

// Run-time key codes (extended capabilities, sequences the description
// already knows under a code without a meaning of its own) and their keys.
using RuntimeKeyCodes = std::unordered_map<int, Key>;

// A function key code. Nothing for codes that are no key (KEY_RESIZE, mouse)
// or that the PC keyboard has no key for.
std::optional<Key> TranslateKeyCode(int code, const RuntimeKeyCodes& runtime);

// How typed characters beyond ASCII become keys.
enum class TypedText {
  kCodePage437,  // the code page 437 byte of the character; others are Unicode keys,
                 // which the parameter prompt refuses and a quick search never finds
  kUnicode,      // a Unicode key of the character (a UTF-8 locale)
};

// A typed character. Enter arrives as 13 or 10, Backspace as 8 or 127; both
// are given their PC codes (13, 8). ASCII is its own code; beyond it see
// TypedText (the C1 controls are never keys).
std::optional<Key> TranslateCharacter(char32_t ch, TypedText typed = TypedText::kCodePage437);

// Everything curses delivered in one go (read without waiting in between),
// in order, each event its own key. An Esc followed at once by another key
// is two keys, Esc and that key, typed together (the program has no Alt
// bindings), with one exception: Esc [ ... and Esc O x that form a complete
// escape sequence are a key the terminal description does not know, and
// are dropped whole rather than read as Esc (which would quit the menu) and
// stray characters. Mouse reports (mouse_report.h) become mouse presses on
// the cells of `mouse_view`; without one they are dropped. Typed characters
// become keys as `typed` says.
void TranslateInput(std::span<const InputEvent> events, const RuntimeKeyCodes& runtime, KeyList& out,
                    const ScreenView* mouse_view = nullptr, TypedText typed = TypedText::kCodePage437);

// Extended terminfo capabilities of keys the standard key codes lack. The
// host looks each one up at run time.
struct CapabilityKey {
  const char* name;
  Key key;
};
std::span<const CapabilityKey> ExtendedCapabilityKeys();

// Byte sequences that common terminals send and that terminal descriptions
// often lack. The host defines each one that the description does not know.
struct SequenceKey {
  const char* bytes;
  Key key;
};
std::span<const SequenceKey> CommonKeySequences();

}  // namespace kestrilon
