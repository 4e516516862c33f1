// What to draw for a glyph the locale's character set cannot show (a
// terminal in ISO-8859-1, or the C locale with no UTF-8 form on the
// machine): box drawing, shading and blocks turn into the terminal's
// line-drawing set where it has the shape, and into the nearest ASCII
// character otherwise, rather than into blanks.
#pragma once

namespace kestrilon {

struct NarrowGlyph {
  // The VT100 line-drawing character with this shape ('q' a horizontal line,
  // 'l' the upper left corner, 'a' a checker board ...), or 0 when the set
  // has none. curses draws it through the terminal's own line-drawing set,
  // or as ASCII when the terminal has none.
  char line_drawing = 0;
  // The nearest ASCII character: used when there is no line-drawing form.
  char ascii = '?';
  // The glyph fills its cell in the foreground colour (the full block): a
  // sink that can draws it as a blank in reverse video, which looks like the
  // glyph in every terminal, where the line-drawing block is often missing
  // and its ASCII form '#' shows a character over the colour.
  bool solid = false;
};

NarrowGlyph NarrowGlyphFor(char32_t glyph);

}  // namespace kestrilon
