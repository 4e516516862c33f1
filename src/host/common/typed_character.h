// A typed character as a PC key, on both platforms: the terminal's
// characters (decoded from its bytes in the locale) and the console's
// (UTF-16 from its key events) go through this one translation.
#pragma once

#include <optional>

#include "platform/key.h"

namespace kestrilon {

// How typed characters beyond ASCII become keys.
enum class TypedText {
  // The code page 437 byte where the code page has the character, else a
  // Unicode key, which the parameter prompt refuses (with its beep, rather
  // than losing the character without a sign) and a quick search never
  // finds: a terminal in a locale other than UTF-8, and the Windows console,
  // whose batch files cmd.exe reads in the console's code page.
  kCodePage437,
  kUnicode,  // a Unicode key of the character (a UTF-8 locale)
};

// A typed character. Enter is the carriage return (13) alone; a line feed
// (10, Ctrl+J) stays the ordinary control key it is. Backspace arrives as 8
// or 127 and is given the PC's 8; NUL (Ctrl+@) is the PC's Ctrl+2. ASCII is
// its own code; beyond it see TypedText (the C1 controls, the surrogates and
// what lies past U+10FFFF are never keys).
std::optional<Key> TranslateCharacter(char32_t ch, TypedText typed = TypedText::kCodePage437);

// What a byte that is no character in the input's encoding becomes: the
// replacement character, so that it shows where it was typed and the keys
// after it still count.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace kestrilon
