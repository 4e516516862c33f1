// The 25 x 80 text screen as a plain value: what the core has painted and
// what a terminal host shows. Rows and columns count from 1. A cell holds a
// code page 437 character code, a foreground 0-15, a background 0-7 and a
// blink flag; text beyond the code page (a UTF-8 menu file, a typed answer)
// puts its character in `unicode` instead. Every change bumps version(), so
// a renderer can tell cheaply whether anything needs repainting.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace kestrilon {

// `unicode` of the right half of a double-width character, which stands in
// the cell before.
inline constexpr char32_t kWideTail = 0x110000;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool blink = false;
  // 0: the cell shows the code page 437 glyph of `ch`. Otherwise the
  // printable character it shows (ch is then a blank), one cell wide or two
  // (with kWideTail in the next cell), or kWideTail itself.
  char32_t unicode = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// How the visible cursor looks: the line entry's two modes.
enum class CursorShape : std::uint8_t {
  kOvertype,  // an underline
  kInsert,    // a block
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  void set(int row, int col, Cell cell) {
    cells_[index(row, col)] = cell;
    ++version_;
  }
  const std::array<Cell, kRows * kCols>& cells() const { return cells_; }

  // Every cell of rows first..last set to `cell`.
  void Fill(int first, int last, Cell cell) {
    std::fill(cells_.begin() + index(first, 1), cells_.begin() + index(last, kCols) + 1, cell);
    ++version_;
  }
  // Rows first+1..last move up one row; row `last` becomes `blank`.
  void ScrollUp(int first, int last, Cell blank) {
    std::copy(cells_.begin() + index(first + 1, 1), cells_.begin() + index(last, kCols) + 1,
              cells_.begin() + index(first, 1));
    Fill(last, last, blank);
  }

  // The text cursor is hidden except while a line is typed in; its shape
  // then shows the line's mode.
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  void show_cursor(bool visible, int row = 1, int col = 1, CursorShape shape = CursorShape::kOvertype) {
    cursor_visible_ = visible;
    cursor_row_ = row;
    cursor_col_ = col;
    cursor_shape_ = shape;
    ++version_;
  }

  // The focus: the cell that screen readers and magnifiers should follow
  // while the cursor is hidden (the first cell of the highlighted title,
  // the end of the help text, the blanker's box). A host parks its hidden
  // cursor there.
  int focus_row() const { return focus_row_; }
  int focus_col() const { return focus_col_; }
  void set_focus(int row, int col) {
    if (row == focus_row_ && col == focus_col_) return;
    focus_row_ = row;
    focus_col_ = col;
    ++version_;
  }

  std::uint64_t version() const { return version_; }

  // The characters of columns from..to of one row, as raw code page 437 bytes.
  std::string row_text(int row, int col_from = 1, int col_to = kCols) const {
    std::string text;
    for (int col = col_from; col <= col_to; ++col) text += static_cast<char>(at(row, col).ch);
    return text;
  }

  friend bool operator==(const TextScreen& a, const TextScreen& b) { return a.cells_ == b.cells_; }

 private:
  static int index(int row, int col) { return (row - 1) * kCols + (col - 1); }

  std::array<Cell, kRows * kCols> cells_{};
  bool cursor_visible_ = false;
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  CursorShape cursor_shape_ = CursorShape::kOvertype;
  int focus_row_ = 1;
  int focus_col_ = 1;
  std::uint64_t version_ = 0;
};

}  // namespace kestrilon
