#include "host/common/screen_view.h"

#include <gtest/gtest.h>

namespace kestrilon {
namespace {

void PutChar(TextScreen& screen, int row, int col, std::uint8_t ch, int bg = 0) {
  screen.set(row, col, Cell{ch, 7, static_cast<std::uint8_t>(bg), false});
}

TEST(ScreenView, WindowSizesChooseTheRowsShownAndWhere) {
  TextScreen screen;
  const struct {
    int rows, cols;
    bool too_small;
    int first_row, last_row, origin_row, origin_col;
  } kCases[] = {
      {25, 80, false, 1, 25, 0, 0},   // exact
      {30, 100, false, 1, 25, 2, 10}, // centred
      {26, 81, false, 1, 25, 0, 0},   // one spare row and column: top left
      {24, 80, false, 1, 24, 0, 0},   // short: rows 1 to 24
      {24, 90, false, 1, 24, 0, 5},   // short and wide: centred across
      {23, 80, true, 1, 25, 0, 0},
      {25, 79, true, 1, 25, 0, 0},
      {20, 60, true, 1, 25, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    const ScreenView view = ChooseView(screen, c.rows, c.cols);
    EXPECT_EQ(view.too_small, c.too_small);
    if (c.too_small) continue;
    EXPECT_EQ(view.first_row, c.first_row);
    EXPECT_EQ(view.last_row, c.last_row);
    EXPECT_EQ(view.origin, (TerminalPosition{c.origin_row, c.origin_col}));
  }
}

TEST(ScreenView, RowTwentyFiveInUseMovesAShortViewDownOneRow) {
  TextScreen screen;
  // Blanks of any colour on row 25 leave it unused: the bytes that show as
  // nothing (NUL, space, 255) and a coloured background.
  PutChar(screen, 25, 1, 0);
  PutChar(screen, 25, 2, 255);
  PutChar(screen, 25, 3, ' ', 4);
  PutChar(screen, 24, 80, 'x');  // row 24 counts for nothing here
  EXPECT_FALSE(BottomRowInUse(screen));
  EXPECT_EQ(ChooseView(screen, 24, 80).first_row, 1);

  // The hidden typing cursor on row 25 does not count; the shown one does.
  screen.show_cursor(false, 25, 1);
  EXPECT_FALSE(BottomRowInUse(screen));
  screen.show_cursor(true, 25, 1);
  EXPECT_TRUE(BottomRowInUse(screen));
  EXPECT_EQ(ChooseView(screen, 24, 80).first_row, 2);
  screen.show_cursor(false);

  // A character in the last column, as a scrolled report leaves.
  PutChar(screen, 25, 80, 'H');
  const ScreenView view = ChooseView(screen, 24, 80);
  EXPECT_EQ(view.first_row, 2);
  EXPECT_EQ(view.last_row, 25);
  // Only a short window moves: a full one shows every row anyway.
  EXPECT_EQ(ChooseView(screen, 25, 80).first_row, 1);

  PutChar(screen, 25, 80, ' ');
  EXPECT_EQ(ChooseView(screen, 24, 80).first_row, 1);
}

TEST(ScreenView, CellsAndTerminalPositionsMapBothWays) {
  TextScreen screen;
  PutChar(screen, 25, 1, 'x');
  const ScreenView shifted = ChooseView(screen, 24, 84);  // rows 2 to 25, two columns in
  const ScreenView centred = ChooseView(TextScreen{}, 27, 80);
  const struct {
    const ScreenView& view;
    ScreenCell cell;
    std::optional<TerminalPosition> at;
  } kCases[] = {
      {shifted, {2, 1}, TerminalPosition{0, 2}},
      {shifted, {25, 80}, TerminalPosition{23, 81}},
      {shifted, {1, 1}, std::nullopt},  // above the view
      {shifted, {2, 81}, std::nullopt},
      {centred, {1, 1}, TerminalPosition{1, 0}},
      {centred, {25, 80}, TerminalPosition{25, 79}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cell.row) + "," + std::to_string(c.cell.col));
    EXPECT_EQ(c.view.TerminalPositionOf(c.cell), c.at);
    if (c.at) {
      EXPECT_EQ(c.view.ScreenCellAt(*c.at), c.cell);
    }
  }
  // Terminal positions outside the screen's cells.
  EXPECT_EQ(shifted.ScreenCellAt(TerminalPosition{0, 1}), std::nullopt);
  EXPECT_EQ(shifted.ScreenCellAt(TerminalPosition{0, 82}), std::nullopt);
  EXPECT_EQ(centred.ScreenCellAt(TerminalPosition{0, 0}), std::nullopt);
  EXPECT_EQ(centred.ScreenCellAt(TerminalPosition{26, 0}), std::nullopt);
  const ScreenView small = ChooseView(screen, 20, 60);
  EXPECT_EQ(small.TerminalPositionOf(ScreenCell{1, 1}), std::nullopt);
  EXPECT_EQ(small.ScreenCellAt(TerminalPosition{0, 0}), std::nullopt);
}

}  // namespace
}  // namespace kestrilon
