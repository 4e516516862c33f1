// The console device: what each sequence does to the screen and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/console_device.h"

namespace kestrilon::testing {
namespace {

const std::string E = "\033[";  // every sequence starts with ESC [

struct At {
  int row, col;
  Cell cell;
};

struct Case {
  const char* what;
  std::string bytes;
  std::vector<At> cells;  // every other cell must be `rest`
  int row, col;           // the device cursor afterwards
  Cell rest = Cell{};
};

Cell C(char ch, int fg = 7, int bg = 0, bool blink = false) {
  return Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), blink};
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Cursor position: 0 or a missing parameter counts as 1.
      {"row and column", E + "5;10HX", {{5, 10, C('X')}}, 5, 11},
      {"zeros", E + "0;0HX", {{1, 1, C('X')}}, 1, 2},
      {"no parameters", E + "9;9H" + E + "HX", {{1, 1, C('X')}}, 1, 2},
      {"missing row", E + ";7HX", {{1, 7, C('X')}}, 1, 8},
      {"missing column", E + "3HX", {{3, 1, C('X')}}, 3, 2},
      {"column beyond 80", E + "2;99HX", {{2, 80, C('X')}}, 3, 1},
      {"row beyond 25 is held at 25", E + "30;5H", {}, 25, 5},
      {"rows 26 to 35 before a restore scroll nothing",
       E + "1;1HT" + E + "10;10HA" + E + "s" + E + "35;0H" + E + "u" + "B",
       {{1, 1, C('T')}, {10, 10, C('A')}, {10, 11, C('B')}}, 10, 12},
      // Save and restore.
      {"restore", E + "4;4H" + E + "s" + E + "9;9H" + E + "uX", {{4, 4, C('X')}}, 4, 5},
      {"restore without a save", E + "9;9H" + E + "uX", {{1, 1, C('X')}}, 1, 2},
      // Clear.
      {"clear in the current colour", "abc" + E + "44m" + E + "2J", {}, 1, 1, C(' ', 7, 1)},
      // Cursor left.
      {"left by n", E + "1;10H" + E + "3DX", {{1, 7, C('X')}}, 1, 8},
      {"left by 1 when n is missing", E + "1;10H" + E + "DX", {{1, 9, C('X')}}, 1, 10},
      {"left stops at column 1", E + "1;3H" + E + "255DX", {{1, 1, C('X')}}, 1, 2},
      {"overwrite a cell", "ab" + E + "DX", {{1, 1, C('a')}, {1, 2, C('X')}}, 1, 3},
      // Colour: 30-37 and 40-47 in ANSI order; bright and blink stay until 0.
      {"ANSI colour order",
       E + "30;47m0" + E + "31;46m1" + E + "32;45m2" + E + "33;44m3" + E + "34;43m4" + E + "35;42m5" + E +
           "36;41m6" + E + "37;40m7",
       {{1, 1, C('0', 0, 7)},
        {1, 2, C('1', 4, 3)},
        {1, 3, C('2', 2, 5)},
        {1, 4, C('3', 6, 1)},
        {1, 5, C('4', 1, 6)},
        {1, 6, C('5', 5, 2)},
        {1, 7, C('6', 3, 4)},
        {1, 8, C('7', 7, 0)}},
       1, 9},
      {"bright stays across colour changes", E + "1;33mA" + E + "34mB" + E + "0mC",
       {{1, 1, C('A', 14)}, {1, 2, C('B', 9)}, {1, 3, C('C')}}, 1, 4},
      {"blink stays across colour changes", E + "5;30;47mA" + E + "31;40mB" + E + "mC",
       {{1, 1, C('A', 0, 7, true)}, {1, 2, C('B', 4, 0, true)}, {1, 3, C('C')}}, 1, 4},
      {"0 resets in the middle", E + "1;5;36;41;0;44mA", {{1, 1, C('A', 7, 1)}}, 1, 2},
      // Immediate wrap and the scroll below row 25.
      {"wrap right after column 80", E + "3;80HA" + E + "s" + E + "1;1H" + E + "uB",
       {{3, 80, C('A')}, {4, 1, C('B')}}, 4, 2},
      {"wrap from row 24 into row 25 does not scroll", "T" + E + "24;80HAB",
       {{1, 1, C('T')}, {24, 80, C('A')}, {25, 1, C('B')}}, 25, 2},
      {"column 80 of row 25 alone does not scroll", "T" + E + "25;80HA",
       {{1, 1, C('T')}, {25, 80, C('A')}}, 26, 1},
      {"the next character scrolls the whole screen",
       "T" + E + "2;1HU" + E + "25;79HABC",
       {{1, 1, C('U')}, {24, 79, C('A')}, {24, 80, C('B')}, {25, 1, C('C')}}, 25, 2},
      // Unknown sequences and parameters do nothing; every other byte is a character.
      {"ignored sequences",
       E + "2;2H" + E + "?25l" + E + "K" + E + "7m" + E + "1J" + E + "5A" + "\033cX",
       {{2, 2, C('X')}}, 2, 3},
      {"control bytes are characters", "\r\n\a", {{1, 1, C('\r')}, {1, 2, C('\n')}, {1, 3, C('\a')}}, 1, 4},
  };
  return cases;
}

TextScreen Expected(const Case& c) {
  TextScreen screen;
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) screen.set(row, col, c.rest);
  for (const At& at : c.cells) screen.set(at.row, at.col, at.cell);
  return screen;
}

void ExpectScreen(const TextScreen& actual, const TextScreen& expected, const char* what) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const Cell& a = actual.at(row, col);
      const Cell& e = expected.at(row, col);
      EXPECT_EQ(a, e) << what << ": row " << row << " col " << col << " has " << int(a.ch) << " " << int(a.fg) << "/"
                      << int(a.bg) << (a.blink ? " blink" : "") << ", wanted " << int(e.ch) << " " << int(e.fg) << "/"
                      << int(e.bg) << (e.blink ? " blink" : "");
    }
}

TEST(ConsoleDevice, SequencesPaintCellsAndMoveTheCursor) {
  for (const Case& c : Cases()) {
    TextScreen screen;
    ConsoleDevice device;
    device.Write(c.bytes, screen);
    ExpectScreen(screen, Expected(c), c.what);
    EXPECT_EQ(device.row(), c.row) << c.what;
    EXPECT_EQ(device.col(), c.col) << c.what;
  }
}

// A sequence may be cut anywhere between writes.
TEST(ConsoleDevice, ByteByByteWritesGiveTheSameResult) {
  for (const Case& c : Cases()) {
    TextScreen screen;
    ConsoleDevice device;
    for (const char byte : c.bytes) device.Write(std::string_view(&byte, 1), screen);
    ExpectScreen(screen, Expected(c), c.what);
    EXPECT_EQ(device.row(), c.row) << c.what;
    EXPECT_EQ(device.col(), c.col) << c.what;
  }
}

TEST(ConsoleDevice, ReportsItsColour) {
  TextScreen screen;
  ConsoleDevice device;
  EXPECT_EQ(device.foreground(), 7);
  EXPECT_EQ(device.background(), 0);
  EXPECT_FALSE(device.blink());
  device.Write(E + "1;5;30;46m", screen);
  EXPECT_EQ(device.foreground(), 8);
  EXPECT_EQ(device.background(), 3);
  EXPECT_TRUE(device.blink());
  device.Write(E + "0m", screen);
  EXPECT_EQ(device.foreground(), 7);
  EXPECT_EQ(device.background(), 0);
  EXPECT_FALSE(device.blink());
}

}  // namespace
}  // namespace kestrilon::testing
