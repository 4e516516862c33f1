/*
 * Checks code page 437 in both directions: Cp437Glyph from byte to drawn character,
 * Cp437FromUnicode from typed character to byte. Spot values, range checks and a round trip back
 * each other up, with the bytes drawn as blanks treated apart.
 */
#include "host/common/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrilon {
namespace {

// The C0 range, DEL and the C1 range, which a terminal may act on instead of drawing.
bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

TEST(Cp437, ControlBytesHaveTheIbmGlyphs) {
  struct Case {
    int byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {1, U'\u263A'},  {2, U'\u263B'},  {3, U'\u2665'},   {7, U'\u2022'},   {8, U'\u25D8'},
      {10, U'\u25D9'}, {13, U'\u266A'}, {24, U'\u2191'},  {27, U'\u2190'},  {31, U'\u25BC'},
      {127, U'\u2302'}, {65, U'A'},     {128, U'\u00C7'}, {225, U'\u00DF'}, {254, U'\u25A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << "byte " << c.byte;
}

TEST(Cp437, NothingShownIsAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_FALSE(IsControl(Cp437Glyph(byte))) << "byte " << byte;
  }
  EXPECT_EQ(Cp437Glyph(0), U' ');
  EXPECT_EQ(Cp437Glyph(255), U' ');
}

TEST(Cp437, LineAndBlockBytesAreBoxDrawingGlyphs) {
  // The accepted range spans two neighbouring Unicode blocks, Box Drawing and Block Elements.
  for (int byte = 176; byte <= 223; ++byte) {
    const char32_t glyph = Cp437Glyph(byte);
    EXPECT_TRUE(glyph >= 0x2500 && glyph <= 0x259F) << "byte " << byte;
  }
  EXPECT_EQ(Cp437Glyph(176), U'\u2591');  // ░
  EXPECT_EQ(Cp437Glyph(186), U'\u2551');  // ║
  EXPECT_EQ(Cp437Glyph(201), U'\u2554');  // ╔
  EXPECT_EQ(Cp437Glyph(205), U'\u2550');  // ═
  EXPECT_EQ(Cp437Glyph(219), U'\u2588');  // █
  EXPECT_EQ(Cp437Glyph(223), U'\u2580');  // ▀
}

TEST(Cp437, EveryGlyphTypedGivesItsByteBack) {
  std::set<char32_t> seen;
  // Bytes 0 and 255 are drawn as the same space as byte 32, so including them would break the
  // uniqueness check.
  for (int byte = 1; byte < 255; ++byte) {
    const char32_t glyph = Cp437Glyph(byte);
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " shares its glyph";
    if (byte == 32) continue;
    EXPECT_EQ(Cp437FromUnicode(glyph), byte) << "byte " << byte;
  }
}

TEST(Cp437, TypedCharactersOutsideTheCodePageAreNothing) {
  // The way back is no plain inverse: byte 255 is drawn as an ordinary space, yet a typed no-break
  // space gives 255.
  EXPECT_EQ(Cp437FromUnicode(U'\u00A0'), 255);
  EXPECT_EQ(Cp437FromUnicode(U'\u03BC'), 230);  // Greek mu, drawn as the micro sign
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);   // €
  EXPECT_EQ(Cp437FromUnicode(U'\u0085'), std::nullopt);   // a C1 control
  EXPECT_EQ(Cp437FromUnicode(U'\U0001F600'), std::nullopt);
}

}  // namespace
}  // namespace kestrilon
