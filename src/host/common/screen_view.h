// Where the 80 x 25 screen sits in the terminal window, and which of its rows
// are shown. A window of 25 rows or more shows every row, centred. A window of
// exactly 24 rows shows rows 1 to 24 (row 25 is blank on nearly every
// screen), or rows 2 to 25 while row 25 is in use: it holds a non-blank
// character, or the typing cursor stands on it. Anything smaller cannot show
// the screen at all; the host shows a notice instead.
//
// Every mapping between screen cells and terminal positions goes through
// this one value: the renderer's sink to draw, and input decoding (mouse
// clicks) to find the cell under a terminal position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text_screen.h"

namespace kestrilon {

inline constexpr int kMinimumViewRows = TextScreen::kRows - 1;  // 24

// A terminal position, counted from 0 as curses does.
struct TerminalPosition {
  int row = 0;
  int col = 0;
  friend bool operator==(const TerminalPosition&, const TerminalPosition&) = default;
};

// A screen cell, counted from 1 as TextScreen does.
struct ScreenCell {
  int row = 1;
  int col = 1;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

struct ScreenView {
  bool too_small = false;
  int first_row = 1;  // the first and last screen rows shown
  int last_row = TextScreen::kRows;
  TerminalPosition origin;  // where screen cell (first_row, 1) is drawn

  // The terminal position of a screen cell; nothing for a cell not shown.
  std::optional<TerminalPosition> TerminalPositionOf(ScreenCell cell) const;
  // The screen cell drawn at a terminal position; nothing outside the screen.
  std::optional<ScreenCell> ScreenCellAt(TerminalPosition position) const;

  friend bool operator==(const ScreenView&, const ScreenView&) = default;
};

// Whether row 25 holds anything a user must see: a character other than a
// blank (whatever its colours), or the visible typing cursor.
bool BottomRowInUse(const TextScreen& screen);

// The view of `screen` in a window of `rows` x `cols`.
ScreenView ChooseView(const TextScreen& screen, int rows, int cols);

// Follows `screen` in a window of exactly 24 rows, where the rows shown
// depend on row 25: chooses the view again when the screen has changed since
// `version` (the screen version `view` was chosen for). True when `view`
// changed, so the rows shown must be redrawn.
bool FollowView(const TextScreen& screen, int rows, int cols, std::uint64_t& version, ScreenView& view);

// The notice a window too small shows instead of the screen, two lines:
// "needs 80 × 24, has C × R" and "Esc leaves".
std::array<std::wstring, 2> SizeNotice(int rows, int cols);

}  // namespace kestrilon
