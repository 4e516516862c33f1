// Where the 80 x 25 screen goes in console windows of every size.
#include <gtest/gtest.h>

#include "host/windows/console_view.h"

namespace kestrilon {
namespace {

// Compares the view chosen for a window size and a screen with a table of expected placements.
// WithRow25 puts one character in the bottom row, since at 24 rows the content of that row decides
// which 24 rows show.
TextScreen WithRow25(char ch) {
  TextScreen screen;
  screen.set(25, 40, Cell{static_cast<std::uint8_t>(ch), 7, 0, false});
  return screen;
}

TEST(ConsoleView, PlacesTheScreenByWindowSize) {
  const TextScreen blank;
  struct Case {
    const char* what;
    int rows, cols;
    // A reference, so the screens have to be named variables that outlive the table.
    const TextScreen& screen;
    ConsoleView expected;
  };
  const TextScreen row25_text = WithRow25('X');
  const TextScreen row25_blank_glyph = WithRow25('\xFF');
  // The last two numbers are half the spare rows and columns, rounded down: 30 x 100 gives (30 -
  // 25) / 2 = 2 and (100 - 80) / 2 = 10.
  const Case cases[] = {
      {"exactly 80 x 25", 25, 80, blank, {false, 1, 25, 0, 0}},
      {"larger: centred", 30, 100, blank, {false, 1, 25, 2, 10}},
      {"odd margins round down", 26, 81, blank, {false, 1, 25, 0, 0}},
      {"24 rows: rows 1-24", 24, 80, blank, {false, 1, 24, 0, 0}},
      {"24 rows with text in row 25: rows 2-25", 24, 90, row25_text, {false, 2, 24, 0, 5}},
      {"a blank glyph in row 25 is no text", 24, 80, row25_blank_glyph, {false, 1, 24, 0, 0}},
      {"23 rows: too small", 23, 80, blank, {true, 1, 0, 0, 0}},
      {"79 columns: too small", 40, 79, blank, {true, 1, 0, 0, 0}},
      {"tiny", 1, 1, blank, {true, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseConsoleView(c.rows, c.cols, c.screen), c.expected) << c.what;
  }
}

TEST(ConsoleView, NoticeNamesBothSizes) {
  EXPECT_EQ(SizeNotice(20, 60), L"needs 80 \u00D7 25, has 60 \u00D7 20");
}

}  // namespace
}  // namespace kestrilon
