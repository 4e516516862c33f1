// Code page 437, the PC's character set, as Unicode. The terminal shows
// every cell through this table, so no byte of a cell ever reaches the
// terminal as a control code: 1-31 and 127 have the IBM glyphs (☺ ◙ ♪ ⌂ ...),
// 0 and 255 are shown blank.
#pragma once

#include <cstdint>
#include <optional>

namespace kestrilon {

// The glyph shown for a code page 437 byte. Never a control character.
char32_t Cp437Glyph(std::uint8_t byte);

// The code page 437 byte of a typed Unicode character, or nothing when the
// character is not in the code page. Control characters map to themselves
// (they are keys, not glyphs); U+00A0 is 255.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t ch);

}  // namespace kestrilon
