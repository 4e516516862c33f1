#include "host/common/renderer.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrilon {
namespace {

// Writes each run as "row,col fg/bg[ blink] text".
class RunLog : public RunSink {
 public:
  void draw_run(int row, int col, RunStyle style, std::string_view bytes) override {
    runs.push_back(Where(row, col, style) + std::string(bytes));
  }
  // A character beyond code page 437 as "row,col fg/bg U+XXXX/cells".
  void draw_char(int row, int col, RunStyle style, char32_t ch, int cells) override {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X/%d", static_cast<unsigned>(ch), cells);
    runs.push_back(Where(row, col, style) + code);
  }
  static std::string Where(int row, int col, RunStyle style) {
    return std::to_string(row) + "," + std::to_string(col) + " " + std::to_string(style.fg) + "/" +
           std::to_string(style.bg) + (style.blink ? " blink " : " ");
  }
  std::vector<std::string> take() { return std::exchange(runs, {}); }
  std::vector<std::string> runs;
};

void Put(TextScreen& screen, int row, int col, std::string_view text, int fg, int bg, bool blink = false) {
  for (char ch : text) {
    screen.set(row, col++, Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(fg),
                                static_cast<std::uint8_t>(bg), blink});
  }
}

TEST(Renderer, FirstPaintDrawsEveryRowAsOneRun) {
  TextScreen screen;
  Put(screen, 2, 1, "Menu", 15, 1);
  ScreenRenderer renderer(BlinkMode::kSoftware);
  RunLog log;
  renderer.paint(screen, false, log);
  const auto runs = log.take();
  ASSERT_EQ(runs.size(), 26u);
  EXPECT_EQ(runs[0], "1,1 7/0 " + std::string(80, ' '));
  EXPECT_EQ(runs[1], "2,1 15/1 Menu");
  EXPECT_EQ(runs[2], "2,5 7/0 " + std::string(76, ' '));
  EXPECT_EQ(runs[25], "25,1 7/0 " + std::string(80, ' '));

  renderer.invalidate();
  EXPECT_TRUE(renderer.needs_paint(screen, false));
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take().size(), 26u);
}

TEST(Renderer, AFullBlockIsABlankOnItsColourWhereThatCanBeABackground) {
  const std::string block(1, '\xDB');
  const struct {
    const char* what;
    int fg, bg;
    bool blink;
    BlinkMode mode;
    FullBlockBlanks blanks;
    std::string run;  // what row 2 column 1 is drawn as
  } kCases[] = {
      {"black on blue", 0, 4, false, BlinkMode::kSoftware, FullBlockBlanks::kDarkColours, "2,1 0/0  "},
      {"light grey on black", 7, 0, false, BlinkMode::kSoftware, FullBlockBlanks::kDarkColours, "2,1 7/7  "},
      {"brown on red", 6, 4, false, BlinkMode::kTerminal, FullBlockBlanks::kDarkColours, "2,1 6/6  "},
      {"white, no bright backgrounds", 15, 7, false, BlinkMode::kSoftware, FullBlockBlanks::kDarkColours,
       "2,1 15/7 " + block},
      {"dark grey, no bright backgrounds", 8, 1, false, BlinkMode::kSoftware, FullBlockBlanks::kDarkColours,
       "2,1 8/1 " + block},
      {"white on bright backgrounds", 15, 7, false, BlinkMode::kSoftware, FullBlockBlanks::kAllColours,
       "2,1 15/15  "},
      {"dark grey on bright backgrounds", 8, 1, false, BlinkMode::kSoftware, FullBlockBlanks::kAllColours,
       "2,1 8/8  "},
      {"black, blocks kept", 0, 4, false, BlinkMode::kSoftware, FullBlockBlanks::kNone, "2,1 0/4 " + block},
      // Blink acts on the foreground: a blinking block stays a block.
      {"blinking, software", 4, 0, true, BlinkMode::kSoftware, FullBlockBlanks::kAllColours, "2,1 4/0 " + block},
      {"blinking, terminal", 4, 0, true, BlinkMode::kTerminal, FullBlockBlanks::kAllColours,
       "2,1 4/0 blink " + block},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TextScreen screen;
    Put(screen, 2, 1, block, c.fg, c.bg, c.blink);
    Put(screen, 2, 2, "x", 2, 3);  // a run of its own after the block's
    ScreenRenderer renderer(c.mode);
    renderer.set_full_block_blanks(c.blanks);
    RunLog log;
    renderer.paint(screen, false, log);
    const auto runs = log.take();
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[1], c.run);
    EXPECT_EQ(runs[2], "2,2 2/3 x");
  }
}

TEST(Renderer, BlanksForBlocksSwitchedOnRedrawEverything) {
  TextScreen screen;
  Put(screen, 3, 5, "\xDB\xDB", 15, 1);
  ScreenRenderer renderer(BlinkMode::kSoftware);
  RunLog log;
  renderer.paint(screen, false, log);
  log.take();
  renderer.set_full_block_blanks(FullBlockBlanks::kAllColours);
  EXPECT_TRUE(renderer.needs_paint(screen, false));
  renderer.paint(screen, false, log);
  const auto runs = log.take();
  EXPECT_NE(std::find(runs.begin(), runs.end(), "3,5 15/15   "), runs.end());
}

TEST(Renderer, RepaintDrawsOnlyChangedCellsOneRunPerColour) {
  TextScreen screen;
  ScreenRenderer renderer(BlinkMode::kSoftware);
  RunLog log;
  renderer.paint(screen, false, log);
  log.take();
  EXPECT_FALSE(renderer.needs_paint(screen, false));

  Put(screen, 3, 10, "AB", 7, 0);
  Put(screen, 3, 12, "C", 14, 1);
  Put(screen, 3, 13, "D", 14, 1);
  Put(screen, 3, 20, "E", 7, 0);
  Put(screen, 25, 80, "F", 15, 4);
  Put(screen, 4, 1, " ", 7, 0);  // the same as before: nothing to draw
  ASSERT_TRUE(renderer.needs_paint(screen, false));
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"3,10 7/0 AB", "3,12 14/1 CD", "3,20 7/0 E", "25,80 15/4 F"}));

  EXPECT_FALSE(renderer.needs_paint(screen, false));
  Put(screen, 3, 10, "A", 7, 0);
  renderer.paint(screen, false, log);
  EXPECT_TRUE(log.runs.empty());
}

TEST(Renderer, SoftwareBlinkHidesBlinkingCellsInTheHiddenHalf) {
  TextScreen screen;
  Put(screen, 5, 5, "XY", 14, 0, true);
  Put(screen, 5, 7, "Z", 14, 0);
  ScreenRenderer renderer(BlinkMode::kSoftware);
  RunLog log;
  renderer.paint(screen, false, log);
  log.take();
  EXPECT_TRUE(renderer.software_blinking());

  ASSERT_TRUE(renderer.needs_paint(screen, true));
  renderer.paint(screen, true, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"5,5 14/0   "}));
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"5,5 14/0 XY"}));

  Put(screen, 5, 5, "XY", 14, 0, false);
  renderer.paint(screen, false, log);
  EXPECT_TRUE(log.take().empty());
  EXPECT_FALSE(renderer.software_blinking());
  EXPECT_FALSE(renderer.needs_paint(screen, true));  // no timer needed any more
}

// A toggle with nothing else changed draws the blinking cells alone, in runs
// split where the cells are apart, on another row or in another colour;
// a toggle together with a change draws both.
TEST(Renderer, ABlinkToggleDrawsTheBlinkingCellsInRuns) {
  TextScreen screen;
  Put(screen, 3, 5, "AB", 14, 0, true);
  Put(screen, 3, 7, "c", 14, 0);  // not blinking: splits the row's runs
  Put(screen, 3, 8, "D", 14, 0, true);
  Put(screen, 3, 9, "E", 0, 7, true);
  Put(screen, 4, 1, "F", 14, 0, true);
  Put(screen, 25, 80, "G", 14, 0, true);
  ScreenRenderer renderer(BlinkMode::kSoftware);
  RunLog log;
  renderer.paint(screen, false, log);
  log.take();

  renderer.paint(screen, true, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"3,5 14/0   ", "3,8 14/0  ", "3,9 0/7  ", "4,1 14/0  ",
                                                   "25,80 14/0  "}));
  renderer.paint(screen, true, log);  // the same phase again: nothing
  EXPECT_TRUE(log.take().empty());
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"3,5 14/0 AB", "3,8 14/0 D", "3,9 0/7 E", "4,1 14/0 F",
                                                   "25,80 14/0 G"}));

  Put(screen, 3, 7, "x", 14, 0);
  Put(screen, 4, 1, "F", 14, 0, false);  // stops blinking
  renderer.paint(screen, true, log);
  // F was shown and stays: nothing to draw there.
  EXPECT_EQ(log.take(), (std::vector<std::string>{"3,5 14/0   x ", "3,9 0/7  ", "25,80 14/0  "}));
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"3,5 14/0 AB", "3,8 14/0 D", "3,9 0/7 E", "25,80 14/0 G"}));
}

TEST(Renderer, TerminalBlinkUsesTheBlinkAttribute) {
  TextScreen screen;
  Put(screen, 1, 1, "XY", 14, 0, true);
  ScreenRenderer renderer(BlinkMode::kTerminal);
  RunLog log;
  renderer.paint(screen, true, log);
  const auto runs = log.take();
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[0], "1,1 14/0 blink XY");
  EXPECT_FALSE(renderer.software_blinking());
  EXPECT_FALSE(renderer.needs_paint(screen, false));
}

TEST(Renderer, SteadyBlinkDrawsBlinkingCellsAsTheyAreAndNeedsNoTimer) {
  TextScreen screen;
  Put(screen, 5, 5, "XY", 14, 0, true);
  ScreenRenderer renderer(BlinkMode::kSteady);
  RunLog log;
  renderer.paint(screen, true, log);  // a hidden half changes nothing
  const auto runs = log.take();
  ASSERT_GE(runs.size(), 6u);
  EXPECT_EQ(runs[4], "5,1 7/0     ");
  EXPECT_EQ(runs[5], "5,5 14/0 XY");
  EXPECT_FALSE(renderer.software_blinking());
  EXPECT_FALSE(renderer.needs_paint(screen, false));
  EXPECT_FALSE(renderer.needs_paint(screen, true));
}

TEST(Renderer, AShortViewDrawsOnlyItsRowsAndRedrawsThemWhenItMoves) {
  TextScreen screen;
  Put(screen, 1, 1, "top", 7, 0);
  Put(screen, 25, 1, "bottom", 14, 0, true);
  ScreenRenderer renderer(BlinkMode::kSoftware);
  renderer.show_rows(1, 24);
  RunLog log;
  renderer.paint(screen, false, log);
  auto runs = log.take();
  ASSERT_EQ(runs.size(), 24u);  // one run a row, none for row 25
  EXPECT_EQ(runs.front(), "1,1 7/0 top" + std::string(77, ' '));
  EXPECT_EQ(runs.back().substr(0, 5), "24,1 ");
  // The blinking word is on the hidden row: no blink timer, nothing to do.
  EXPECT_FALSE(renderer.software_blinking());
  EXPECT_FALSE(renderer.needs_paint(screen, true));
  Put(screen, 25, 1, "b", 14, 0, true);
  renderer.paint(screen, false, log);
  EXPECT_TRUE(log.take().empty());

  // Moved down one row: every shown row is drawn again, row 25 included.
  renderer.show_rows(2, 25);
  ASSERT_TRUE(renderer.needs_paint(screen, false));
  renderer.paint(screen, false, log);
  runs = log.take();
  ASSERT_EQ(runs.size(), 25u);  // row 25 in two colours
  EXPECT_EQ(runs.front(), "2,1 7/0 " + std::string(80, ' '));
  EXPECT_EQ(runs[23], "25,1 14/0 bottom");
  EXPECT_TRUE(renderer.software_blinking());
  renderer.show_rows(2, 25);  // the same rows: nothing to redraw
  EXPECT_FALSE(renderer.needs_paint(screen, false));
}

void PutUnicode(TextScreen& screen, int row, int col, char32_t ch, int fg, int bg, bool blink = false) {
  Cell cell{' ', static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), blink, ch};
  screen.set(row, col, cell);
  if (CellsOf(ch) == 2) {
    cell.unicode = kWideTail;
    screen.set(row, col + 1, cell);
  }
}

// Characters beyond code page 437 are drawn one by one between the runs, a
// wide one with its right half; half of a character is never drawn.
TEST(Renderer, DrawsUnicodeCellsWholeAndNeverHalfACharacter) {
  TextScreen screen;
  ScreenRenderer renderer(BlinkMode::kSoftware);
  RunLog log;
  renderer.paint(screen, false, log);
  log.take();

  Put(screen, 2, 1, "Caf", 0, 7);
  PutUnicode(screen, 2, 4, U'\u00E9', 0, 7);
  Put(screen, 2, 5, " ", 0, 7);
  PutUnicode(screen, 2, 6, U'\u65E5', 0, 7);
  Put(screen, 2, 8, "!", 0, 7);
  PutUnicode(screen, 3, 80, U'\u00E9', 0, 7);  // the last column: no run after it
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"2,1 0/7 Caf", "2,4 0/7 U+00E9/1", "2,5 0/7  ",
                                                  "2,6 0/7 U+65E5/2", "2,8 0/7 !", "3,80 0/7 U+00E9/1"}));
  EXPECT_FALSE(renderer.needs_paint(screen, false));

  // Overwriting the right half blanks the wide character's left half;
  // overwriting the left half blanks the right half left over.
  Put(screen, 2, 7, "x", 0, 7);
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"2,6 0/7  x"}));
  PutUnicode(screen, 2, 6, U'\u65E5', 0, 7);
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"2,6 0/7 U+65E5/2"}));
  Put(screen, 2, 6, "y", 0, 7);
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"2,6 0/7 y "}));

  // A right half alone, a wide character in the last column and a
  // character that is not printable (a broken screen) show as blanks.
  PutUnicode(screen, 4, 1, kWideTail, 0, 7);
  PutUnicode(screen, 4, 80, U'\u65E5', 0, 7);  // no room for the right half: the tail is not set
  PutUnicode(screen, 5, 1, U'\u0007', 0, 7);
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"4,1 0/7  ", "4,80 0/7  ", "5,1 0/7  "}));
}

TEST(Renderer, SoftwareBlinkHidesWideCharactersWhole) {
  TextScreen screen;
  PutUnicode(screen, 3, 3, U'\u65E5', 14, 0, true);
  PutUnicode(screen, 3, 5, U'\u00E9', 14, 0, true);
  ScreenRenderer renderer(BlinkMode::kSoftware);
  RunLog log;
  renderer.paint(screen, false, log);
  log.take();
  renderer.paint(screen, true, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"3,3 14/0    "}));
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"3,3 14/0 U+65E5/2", "3,5 14/0 U+00E9/1"}));
}

}  // namespace
}  // namespace kestrilon
