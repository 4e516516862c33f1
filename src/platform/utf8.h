// UTF-8 text as the screen shows it: decoding one character at a time, the
// cells a character takes, and the replacement glyph for what cannot be
// shown. Menu files that are not UTF-8 never come here: they are code page
// 437, one byte a cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrilon {

// Shown in one cell for an invalid sequence or an unprintable character.
inline constexpr char32_t kReplacementGlyph = U'\uFFFD';

// One character of UTF-8 text at a position.
struct Utf8Char {
  char32_t ch = 0;          // kReplacementGlyph for an invalid sequence
  std::size_t length = 0;   // bytes taken: 1 to 4
  bool valid = false;
};

// The character starting at `pos` (< text.size()). An invalid sequence is
// its longest start that could begin a character, at least one byte, so that
// each one is replaced by a single glyph.
Utf8Char DecodeUtf8(std::string_view text, std::size_t pos);

void AppendUtf8(std::string& out, char32_t ch);

// Whether `text` is valid UTF-8 holding at least one character beyond ASCII.
bool IsUtf8Text(std::string_view text);

// The cells a character takes on a terminal: 2 for wide (East Asian wide
// and full-width characters, most emoji), 1 for the rest, 0 for what is not
// shown on its own (controls, format characters, combining marks,
// surrogates and non-characters).
int CellsOf(char32_t ch);

// A character as the screen shows it: an unprintable or invalid one becomes
// the replacement glyph, one cell.
struct TextGlyph {
  char32_t ch = ' ';
  int cells = 1;            // 1 or 2
  std::size_t length = 0;   // bytes of the text it stands for
};
TextGlyph NextGlyph(std::string_view text, std::size_t pos);

// The cells `text` takes when shown glyph by glyph.
std::size_t CellsOfText(std::string_view text);

// The bytes of the start of `text` that fits `cells` without cutting a wide
// character.
std::size_t FittingBytes(std::string_view text, std::size_t cells);

// That start, filled with blanks to exactly `cells`.
std::string FitToCells(std::string_view text, std::size_t cells);

}  // namespace kestrilon
