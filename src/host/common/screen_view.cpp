/*
 * Fits the screen into a window and converts positions between the two. ChooseView works from the
 * window's size and, at exactly 24 rows, from what BottomRowInUse finds on the screen. The two
 * conversions then need only the resulting ScreenView and undo each other for any cell shown.
 * FollowView repeats the choice as the screen's version moves on.
 */
#include "host/common/screen_view.h"

namespace kestrilon {
namespace {

// Code page 437 bytes that show as nothing: NUL, the space and 255.
bool IsBlank(std::uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

}  // namespace

bool BottomRowInUse(const TextScreen& screen) {
  constexpr int kBottom = TextScreen::kRows;
  if (screen.cursor_visible() && screen.cursor_row() >= kBottom) return true;
  for (int col = 1; col <= TextScreen::kCols; ++col) {
    if (!IsBlank(screen.at(kBottom, col).ch)) return true;
  }
  return false;
}

ScreenView ChooseView(const TextScreen& screen, int rows, int cols) {
  ScreenView view;
  if (rows < kMinimumViewRows || cols < TextScreen::kCols) {
    view.too_small = true;
    return view;
  }
  // Rounds down, so an odd spare column falls on the right: 83 columns give an origin of 1, with 2
  // left over.
  view.origin.col = (cols - TextScreen::kCols) / 2;
  if (rows >= TextScreen::kRows) {
    view.origin.row = (rows - TextScreen::kRows) / 2;
    return view;
  }
  const bool bottom = BottomRowInUse(screen);
  view.first_row = bottom ? 2 : 1;
  // Rows 2 to 25 when the bottom row is in use (2 + 24 - 1 = 25), otherwise 1 to 24.
  view.last_row = view.first_row + kMinimumViewRows - 1;
  return view;
}

std::optional<TerminalPosition> ScreenView::TerminalPositionOf(ScreenCell cell) const {
  if (too_small || cell.row < first_row || cell.row > last_row || cell.col < 1 || cell.col > TextScreen::kCols) {
    return std::nullopt;
  }
  // In a window of 30 rows and 100 columns the origin is (2, 10), so cell (1, 1) lands on (2, 10).
  return TerminalPosition{origin.row + cell.row - first_row, origin.col + cell.col - 1};
}

std::optional<ScreenCell> ScreenView::ScreenCellAt(TerminalPosition position) const {
  if (too_small) return std::nullopt;
  const ScreenCell cell{first_row + position.row - origin.row, 1 + position.col - origin.col};
  if (cell.row < first_row || cell.row > last_row || cell.col < 1 || cell.col > TextScreen::kCols) return std::nullopt;
  return cell;
}

std::array<std::wstring, 2> SizeNotice(int rows, int cols) {
  return {L"needs 80 \u00D7 24, has " + std::to_wstring(cols) + L" \u00D7 " + std::to_wstring(rows), L"Esc leaves"};
}

bool FollowView(const TextScreen& screen, int rows, int cols, std::uint64_t& version, ScreenView& view) {
  if (rows != kMinimumViewRows || screen.version() == version) return false;
  // Recorded even when the view stays the same, so row 25 is not scanned again until the screen
  // next changes.
  version = screen.version();
  const ScreenView chosen = ChooseView(screen, rows, cols);
  if (chosen == view) return false;
  view = chosen;
  return true;
}

}  // namespace kestrilon
