// Expected screens of the button grid, worked out from the slot geometry and
// the order in which a button's cells are printed, without the code that
// draws them: a button is data (which cell, which character, which colour),
// painted over a screen in drawing order.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

namespace kestrilon::testing {

// Where entry i's button stands: column c = 1..5, place k = 1..12.
struct SlotPlace {
  int left;             // L: 2, 18, 34, 50, 66
  int title_row;        // T = 2 + k
  int lower_edge_row;   // T + 1
  int shadow_row;       // T + 2
  int last_shadow_col;  // E: L + 14, or L + 13 in column 5
};

inline SlotPlace SlotOf(int entry) {
  const int c = (entry - 1) / 12 + 1, k = (entry - 1) % 12 + 1;
  const int left = 2 + 16 * (c - 1);
  return {left, 2 + k, 3 + k, 4 + k, c < 5 ? left + 14 : left + 13};
}

// Where entry i's title begins: rows 3 to 14 down a column, columns 3, 19,
// 35, 51 and 67 (inside the button's left edge).
inline int TitleRow(int entry) { return SlotOf(entry).title_row; }
inline int TitleCol(int entry) { return SlotOf(entry).left + 1; }

// A cell of the highlighted title: blinking yellow on black.
inline bool IsHighlightCell(const Cell& cell) { return cell.fg == 14 && cell.bg == 0 && cell.blink; }

struct PaintedCell {
  int row, col;
  Cell cell;
};

inline Cell C(unsigned char ch, int fg, int bg, bool blink = false) {
  return Cell{ch, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), blink};
}

// A title as the table holds it once the grid is drawn: a non-empty title
// shorter than 12 characters is filled with blanks to 12; others unchanged.
inline std::string Padded(const std::string& title) {
  if (title.empty() || title.size() >= 12) return title;
  return title + std::string(12 - title.size(), ' ');
}

// One button's cells, in the order they are printed.
inline std::vector<PaintedCell> ButtonCells(int entry, const std::string& title) {
  const SlotPlace s = SlotOf(entry);
  const std::string shown = Padded(title).substr(0, 12);
  std::vector<PaintedCell> cells;
  cells.push_back({s.title_row, s.left, C(221, 15, 7)});
  for (int i = 0; i < 12; ++i) cells.push_back({s.title_row, s.left + 1 + i, C(shown[i], 0, 7)});
  cells.push_back({s.title_row, s.left + 13, C(222, 8, 7)});
  cells.push_back({s.lower_edge_row, s.left, C(223, 15, 7)});
  for (int i = 1; i <= 12; ++i) cells.push_back({s.lower_edge_row, s.left + i, C(220, 8, 7)});
  cells.push_back({s.lower_edge_row, s.left + 13, C(219, 8, 7)});
  for (int col = s.left + 2; col <= s.last_shadow_col; ++col) cells.push_back({s.shadow_row, col, C(178, 7, 0)});
  return cells;
}

inline void Paint(TextScreen& screen, const std::vector<PaintedCell>& cells) {
  for (const auto& p : cells) screen.set(p.row, p.col, p.cell);
}

// The entries that get a button, in drawing order (column by column, top to
// bottom, which is entry order).
inline std::vector<int> DrawnEntries(const std::vector<std::string>& titles) {
  std::vector<int> drawn;
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (!titles[i].empty()) drawn.push_back(static_cast<int>(i) + 1);
  return drawn;
}

// `before` with the buttons of the first `buttons` drawn entries painted on.
inline TextScreen WithButtons(TextScreen screen, const std::vector<std::string>& titles, std::size_t buttons) {
  const std::vector<int> drawn = DrawnEntries(titles);
  for (std::size_t n = 0; n < buttons && n < drawn.size(); ++n)
    Paint(screen, ButtonCells(drawn[n], titles[drawn[n] - 1]));
  return screen;
}

// The screen after start-up: every button over `before`, then entry 1's
// first 12 title characters in blinking yellow on black at row 3, column 3.
inline TextScreen ExpectedStartScreen(const TextScreen& before, const std::vector<std::string>& titles) {
  TextScreen screen = WithButtons(before, titles, titles.size());
  const std::string first = titles.empty() ? "" : Padded(titles[0]).substr(0, 12);
  for (std::size_t i = 0; i < first.size(); ++i) screen.set(3, 3 + static_cast<int>(i), C(first[i], 14, 0, true));
  return screen;
}

inline std::string Describe(const Cell& cell) {
  std::ostringstream out;
  out << static_cast<int>(cell.ch) << " " << static_cast<int>(cell.fg) << "/" << static_cast<int>(cell.bg)
      << (cell.blink ? " blink" : "");
  return out.str();
}

// Empty when the screens agree in every cell; else the first differences.
inline std::string ScreenDiff(const TextScreen& expected, const TextScreen& actual) {
  std::ostringstream out;
  int total = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      if (expected.at(row, col) == actual.at(row, col)) continue;
      if (++total <= 12)
        out << "\n  (" << row << "," << col << ") expected " << Describe(expected.at(row, col)) << ", got "
            << Describe(actual.at(row, col));
    }
  if (total > 12) out << "\n  ... " << total << " cells differ";
  return out.str();
}

}  // namespace kestrilon::testing
