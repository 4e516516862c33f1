/*
 * Fits the fixed-size screen into a console window by arithmetic on the two sizes, reading the
 * screen's cells only when the window is one row short.
 */
#include "host/windows/console_view.h"

namespace kestrilon {
namespace {

// Codes 0, 32 and 255 count as blank; colours are ignored, so a coloured but empty row holds no
// text.
bool RowHoldsText(const TextScreen& screen, int row) {
  for (int col = 1; col <= TextScreen::kCols; ++col) {
    const std::uint8_t ch = screen.at(row, col).ch;
    if (ch != ' ' && ch != 0 && ch != 255) return true;
  }
  return false;
}

}  // namespace

ConsoleView ChooseConsoleView(int window_rows, int window_cols, const TextScreen& screen) {
  ConsoleView view;
  if (window_cols < TextScreen::kCols || window_rows < TextScreen::kRows - 1) {
    view.too_small = true;
    view.rows_shown = 0;
    return view;
  }
  // An odd spare column goes to the right: 83 columns give origin 1.
  view.origin_col = (window_cols - TextScreen::kCols) / 2;
  if (window_rows >= TextScreen::kRows) {
    view.origin_row = (window_rows - TextScreen::kRows) / 2;
    return view;
  }
  view.rows_shown = TextScreen::kRows - 1;
  view.first_row = RowHoldsText(screen, TextScreen::kRows) ? 2 : 1;
  return view;
}

std::wstring SizeNotice(int window_rows, int window_cols) {
  return L"needs 80 \u00D7 25, has " + std::to_wstring(window_cols) + L" \u00D7 " + std::to_wstring(window_rows);
}

}  // namespace kestrilon
