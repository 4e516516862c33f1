// One item of terminal input, as the terminal host reads it: a character
// (decoded from the terminal's bytes in the locale's encoding), a function
// key code that curses recognised, or a byte that is no character in that
// encoding.
#pragma once

namespace kestrilon {

struct InputEvent {
  bool key_code = false;  // true: `value` is a curses KEY_ code (or one the host defined)
  int value = 0;          // otherwise a Unicode character, or the invalid byte
  bool invalid = false;   // `value` is a byte that is no character in the encoding
  static constexpr InputEvent Char(int ch) { return {false, ch, false}; }
  static constexpr InputEvent Code(int code) { return {true, code, false}; }
  static constexpr InputEvent Invalid(int byte) { return {false, byte, true}; }
};

}  // namespace kestrilon
