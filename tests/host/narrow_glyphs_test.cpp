#include "host/common/narrow_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "host/common/cp437.h"

namespace kestrilon {
namespace {

TEST(NarrowGlyphs, ShapesTakeTheLineDrawingSetOrTheNearestAscii) {
  const struct {
    char32_t glyph;
    char line_drawing;
    char ascii;
  } kCases[] = {
      {U'A', 0, 'A'},    {U' ', 0, ' '},    {U'~', 0, '~'},     // ASCII stays itself
      {U'─', 'q', '-'},  {U'═', 'q', '='},  {U'║', 'x', '|'},   // lines, single and double
      {U'┌', 'l', '+'},  {U'╝', 'j', '+'},  {U'╟', 't', '+'},  {U'╪', 'n', '+'},
      {U'░', 'h', ':'},  {U'▒', 'a', '%'},  {U'▓', 'a', '#'},  {U'█', '0', '#'},  // shading, block
      {U'▀', 0, '"'},    {U'▄', 0, '_'},    {U'▌', 0, '['},    {U'▐', 0, ']'},    // half blocks
      {U'é', 0, 'e'},    {U'Ü', 0, 'U'},    {U'ñ', 0, 'n'},                       // marked letters
      {U'日', 0, '?'},   {U'€', 0, '?'},                                          // nothing near
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<unsigned>(c.glyph));
    const NarrowGlyph narrow = NarrowGlyphFor(c.glyph);
    EXPECT_EQ(narrow.line_drawing, c.line_drawing);
    EXPECT_EQ(narrow.ascii, c.ascii);
  }
}

// Only the full block fills its cell: it alone is drawn as a reversed blank.
TEST(NarrowGlyphs, OnlyTheFullBlockIsSolid) {
  for (int byte = 1; byte <= 254; ++byte) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    SCOPED_TRACE("byte " + std::to_string(byte));
    EXPECT_EQ(NarrowGlyphFor(glyph).solid, glyph == U'█');
  }
}

// Every glyph of the code page has a printable ASCII form, so that no cell
// turns blank or into "?" in a locale with ASCII alone; only the question marks
// themselves are question marks.
TEST(NarrowGlyphs, EveryCodePageGlyphHasAnAsciiForm) {
  for (int byte = 1; byte <= 254; ++byte) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    const NarrowGlyph narrow = NarrowGlyphFor(glyph);
    SCOPED_TRACE("byte " + std::to_string(byte));
    EXPECT_TRUE(narrow.ascii >= 0x20 && narrow.ascii < 0x7f);
    if (glyph != U'¿' && glyph != U'?') {
      EXPECT_NE(narrow.ascii, '?');
    }
    if (glyph != U' ' && glyph != U'\u00A0') {
      EXPECT_NE(narrow.ascii, ' ');
    }
  }
}

}  // namespace
}  // namespace kestrilon
