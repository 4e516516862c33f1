#include "host/common/narrow_glyphs.h"

namespace kestrilon {
namespace {

// The inner braces of a table row fill NarrowGlyph in its declared order: line_drawing, ascii,
// solid. The first two are both char, so swapping those fields would still compile and silently
// exchange the shapes. A row without a third value leaves solid false.
struct Entry {
  char32_t glyph;
  NarrowGlyph narrow;
};

// Double and mixed lines take the single line's shape: the line-drawing set
// has only one weight.
constexpr Entry kTable[] = {
    // Lines.
    {U'─', {'q', '-'}}, {U'═', {'q', '='}}, {U'│', {'x', '|'}}, {U'║', {'x', '|'}},
    // Corners.
    {U'┌', {'l', '+'}}, {U'╔', {'l', '+'}}, {U'╒', {'l', '+'}}, {U'╓', {'l', '+'}},
    {U'┐', {'k', '+'}}, {U'╗', {'k', '+'}}, {U'╕', {'k', '+'}}, {U'╖', {'k', '+'}},
    {U'└', {'m', '+'}}, {U'╚', {'m', '+'}}, {U'╘', {'m', '+'}}, {U'╙', {'m', '+'}},
    {U'┘', {'j', '+'}}, {U'╝', {'j', '+'}}, {U'╛', {'j', '+'}}, {U'╜', {'j', '+'}},
    // Tees and crossings.
    {U'├', {'t', '+'}}, {U'╠', {'t', '+'}}, {U'╞', {'t', '+'}}, {U'╟', {'t', '+'}},
    {U'┤', {'u', '+'}}, {U'╣', {'u', '+'}}, {U'╡', {'u', '+'}}, {U'╢', {'u', '+'}},
    {U'┬', {'w', '+'}}, {U'╦', {'w', '+'}}, {U'╤', {'w', '+'}}, {U'╥', {'w', '+'}},
    {U'┴', {'v', '+'}}, {U'╩', {'v', '+'}}, {U'╧', {'v', '+'}}, {U'╨', {'v', '+'}},
    {U'┼', {'n', '+'}}, {U'╬', {'n', '+'}}, {U'╪', {'n', '+'}}, {U'╫', {'n', '+'}},
    // Shading, light to dark, and the full block.
    {U'░', {'h', ':'}}, {U'▒', {'a', '%'}}, {U'▓', {'a', '#'}}, {U'█', {'0', '#', true}},
    // Half blocks and the small square: no line-drawing form.
    {U'▀', {0, '"'}}, {U'▄', {0, '_'}}, {U'▌', {0, '['}}, {U'▐', {0, ']'}}, {U'■', {0, '#'}},
    // Arrows and triangles.
    {U'↑', {0, '^'}}, {U'↓', {0, 'v'}}, {U'→', {0, '>'}}, {U'←', {0, '<'}},
    {U'▲', {0, '^'}}, {U'▼', {0, 'v'}}, {U'►', {0, '>'}}, {U'◄', {0, '<'}},
    {U'↕', {0, '|'}}, {U'↔', {0, '-'}}, {U'↨', {0, '|'}},
    // Symbols the set has.
    {U'±', {'g', '+'}}, {U'°', {'f', 'o'}}, {U'≤', {'y', '<'}}, {U'≥', {'z', '>'}},
    {U'π', {'{', 'n'}}, {U'£', {'}', 'L'}}, {U'·', {'~', '.'}}, {U'∙', {'~', '.'}},
    // Others, by shape.
    {U'•', {0, 'o'}}, {U'◘', {0, '#'}}, {U'○', {0, 'o'}}, {U'◙', {0, '#'}}, {U'☺', {0, ':'}},
    {U'☻', {0, ':'}}, {U'♥', {0, '*'}}, {U'♦', {0, '*'}}, {U'♣', {0, '*'}}, {U'♠', {0, '*'}},
    {U'♂', {0, '*'}}, {U'♀', {0, '*'}}, {U'♪', {0, '*'}}, {U'♫', {0, '*'}}, {U'☼', {0, '*'}},
    {U'‼', {0, '!'}}, {U'¶', {0, 'P'}}, {U'§', {0, 'S'}}, {U'▬', {0, '-'}}, {U'∟', {0, 'L'}},
    {U'⌂', {0, '^'}}, {U'√', {0, 'v'}}, {U'∞', {0, '8'}}, {U'≈', {0, '~'}}, {U'≡', {0, '='}},
    {U'⌐', {0, '-'}}, {U'¬', {0, '-'}}, {U'÷', {0, '/'}}, {U'ⁿ', {0, 'n'}}, {U'²', {0, '2'}},
    {U'\u00A0', {0, ' '}},
    // Letters and signs of the upper half, for a locale without Latin-1.
    {U'æ', {0, 'a'}}, {U'Æ', {0, 'A'}}, {U'¢', {0, 'c'}}, {U'¥', {0, 'Y'}}, {U'₧', {0, 'P'}},
    {U'ƒ', {0, 'f'}}, {U'ª', {0, 'a'}}, {U'º', {0, 'o'}}, {U'¿', {0, '?'}}, {U'¡', {0, '!'}},
    {U'«', {0, '<'}}, {U'»', {0, '>'}}, {U'½', {0, '/'}}, {U'¼', {0, '/'}}, {U'α', {0, 'a'}},
    {U'ß', {0, 'B'}}, {U'Γ', {0, 'G'}}, {U'Σ', {0, 'E'}}, {U'σ', {0, 's'}}, {U'µ', {0, 'u'}},
    {U'τ', {0, 't'}}, {U'Φ', {0, 'O'}}, {U'Θ', {0, 'O'}}, {U'Ω', {0, 'O'}}, {U'δ', {0, 'd'}},
    {U'φ', {0, 'o'}}, {U'ε', {0, 'e'}}, {U'∩', {0, 'n'}}, {U'⌠', {0, '('}}, {U'⌡', {0, ')'}},
};

// Latin letters with marks: their base letter.
char BaseLetter(char32_t glyph) {
  // Both ends are inclusive and rely on code point order: Ê (U+00CA) lies between È (U+00C8) and Ë
  // (U+00CB), so it gives 'E'. Characters between the ranges, such as × after Ö, match nothing
  // here.
  constexpr struct {
    char32_t from, to;
    char ascii;
  } kRanges[] = {
      {U'À', U'Å', 'A'}, {U'Ç', U'Ç', 'C'}, {U'È', U'Ë', 'E'}, {U'Ì', U'Ï', 'I'}, {U'Ñ', U'Ñ', 'N'},
      {U'Ò', U'Ö', 'O'}, {U'Ù', U'Ü', 'U'}, {U'à', U'å', 'a'}, {U'ç', U'ç', 'c'}, {U'è', U'ë', 'e'},
      {U'ì', U'ï', 'i'}, {U'ñ', U'ñ', 'n'}, {U'ò', U'ö', 'o'}, {U'ù', U'ü', 'u'}, {U'ÿ', U'ÿ', 'y'},
  };
  for (const auto& range : kRanges) {
    if (glyph >= range.from && glyph <= range.to) return range.ascii;
  }
  // Zero can mean "no base letter" because every range yields a real letter.
  return 0;
}

}  // namespace

NarrowGlyph NarrowGlyphFor(char32_t glyph) {
  // The upper bound leaves out DEL (0x7f); it and the control characters below 0x20 fall through
  // to '?', so none reaches the terminal as itself.
  if (glyph >= 0x20 && glyph < 0x7f) return NarrowGlyph{0, static_cast<char>(glyph)};
  // The first match wins, so a second row for the same glyph would have no effect.
  for (const Entry& entry : kTable) {
    if (entry.glyph == glyph) return entry.narrow;
  }
  if (const char base = BaseLetter(glyph)) return NarrowGlyph{0, base};
  // The defaults apply: no line-drawing form, '?' and not solid.
  return NarrowGlyph{};
}

}  // namespace kestrilon
