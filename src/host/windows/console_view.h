// Where the 80 x 25 screen goes in a console window of some size: centred
// when the window is large enough; in a window of 24 rows, rows 1-24, or
// rows 2-25 while row 25 holds text; in a smaller window not at all, and a
// notice of the size needed instead. Pure, so the tests state the cases.
#pragma once

#include <string>

#include "platform/text_screen.h"

namespace kestrilon {

struct ConsoleView {
  bool too_small = false;
  int first_row = 1;     // the screen row shown at the top
  int rows_shown = TextScreen::kRows;
  int origin_row = 0;    // the window cell (from 0) where first_row, column 1 goes
  int origin_col = 0;
  friend bool operator==(const ConsoleView&, const ConsoleView&) = default;
};

ConsoleView ChooseConsoleView(int window_rows, int window_cols, const TextScreen& screen);

// The notice a window too small shows: "needs 80 × 25, has C × R".
std::wstring SizeNotice(int window_rows, int window_cols);

}  // namespace kestrilon
