#include "host/common/renderer.h"

#include <string>

#include <algorithm>

#include "platform/utf8.h"

namespace kestrilon {
namespace {

constexpr std::uint8_t kFullBlock = 219;

}  // namespace

CursorPlacement PlaceCursor(const TextScreen& screen) {
  CursorPlacement placement;
  placement.visible = screen.cursor_visible();
  placement.row = placement.visible ? screen.cursor_row() : screen.focus_row();
  placement.col = placement.visible ? screen.cursor_col() : screen.focus_col();
  placement.row = std::clamp(placement.row, 1, TextScreen::kRows);
  placement.col = std::clamp(placement.col, 1, TextScreen::kCols);
  placement.shape = screen.cursor_shape();
  return placement;
}

// What a Unicode cell shows: its character, the right half of a wide one
// (drawn with it), or nothing (0: a blank) for half of a character whose
// other half is gone or hidden.
char32_t ScreenRenderer::ShownUnicode(const TextScreen& screen, int row, int col, bool blink_hidden) const {
  const Cell& cell = screen.at(row, col);
  const auto visible = [&](const Cell& c) { return !(mode_ == BlinkMode::kSoftware && c.blink && blink_hidden); };
  if (cell.unicode == kWideTail) {
    if (col == 1) return 0;
    const Cell& left = screen.at(row, col - 1);
    const bool whole = left.unicode != 0 && left.unicode != kWideTail && CellsOf(left.unicode) == 2 && visible(left);
    return whole ? kWideTail : 0;
  }
  if (CellsOf(cell.unicode) == 2) {
    const bool whole = col < TextScreen::kCols && screen.at(row, col + 1).unicode == kWideTail &&
                       visible(screen.at(row, col + 1));
    return whole ? cell.unicode : 0;
  }
  return CellsOf(cell.unicode) == 1 ? cell.unicode : 0;
}

void ScreenRenderer::paint(const TextScreen& screen, bool blink_hidden, RunSink& sink) {
  if (valid_ && screen.version() == version_) {
    paint_blink_toggle(blink_hidden, sink);
    sink.place_cursor(PlaceCursor(screen));
    return;
  }
  blinking_.clear();
  bool has_blink = false;
  std::string run;
  RunStyle run_style;
  int run_col = 0;

  for (int row = first_row_; row <= last_row_; ++row) {
    const auto flush = [&] {
      if (!run.empty()) sink.draw_run(row, run_col, run_style, run);
      run.clear();
    };
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const Cell& cell = screen.at(row, col);
      has_blink = has_blink || cell.blink;
      if (cell.blink) {
        // What the cell shows in the visible half: as in the full paint below.
        const char32_t unicode = cell.unicode != 0 ? ShownUnicode(screen, row, col, false) : 0;
        const bool wide = unicode != 0 && unicode != kWideTail && col < TextScreen::kCols &&
                          screen.at(row, col + 1).unicode == kWideTail;
        const std::uint8_t ch = cell.unicode != 0 && unicode == 0 ? std::uint8_t{' '} : cell.ch;
        blinking_.push_back(BlinkingCell{row, col, ch, unicode, wide ? 2 : 1});
      }
      Shown shown;
      shown.style.fg = cell.fg & 15;
      shown.style.bg = cell.bg & 7;
      const bool hidden = mode_ == BlinkMode::kSoftware && cell.blink && blink_hidden;
      if (mode_ == BlinkMode::kTerminal) shown.style.blink = cell.blink;
      shown.ch = hidden ? ' ' : cell.ch;
      if (!hidden && cell.unicode != 0) {
        shown.unicode = ShownUnicode(screen, row, col, blink_hidden);
        if (shown.unicode == 0) shown.ch = ' ';
      }
      const bool blank_block = full_block_blanks_ == FullBlockBlanks::kAllColours ||
                               (full_block_blanks_ == FullBlockBlanks::kDarkColours && shown.style.fg < 8);
      if (shown.ch == kFullBlock && shown.unicode == 0 && !cell.blink && blank_block) {
        shown.ch = ' ';
        shown.style.bg = shown.style.fg;
      }

      Shown& drawn = shown_[(row - 1) * TextScreen::kCols + (col - 1)];
      if (valid_ && drawn == shown) {
        flush();
        continue;
      }
      drawn = shown;
      if (shown.unicode != 0) {
        // Drawn on its own; a right half goes with its character.
        flush();
        if (shown.unicode != kWideTail) {
          const bool wide = col < TextScreen::kCols && screen.at(row, col + 1).unicode == kWideTail;
          sink.draw_char(row, col, shown.style, shown.unicode, wide ? 2 : 1);
        }
        continue;
      }
      if (!run.empty() && run_style != shown.style) flush();
      if (run.empty()) {
        run_col = col;
        run_style = shown.style;
      }
      run += static_cast<char>(shown.ch);
    }
    flush();
  }

  valid_ = true;
  version_ = screen.version();
  hidden_ = blink_hidden;
  has_blink_ = has_blink;
  sink.place_cursor(PlaceCursor(screen));
}

void ScreenRenderer::paint_blink_toggle(bool blink_hidden, RunSink& sink) {
  // Nothing but the blink phase has changed since the last paint: only the
  // blinking cells can differ, so only they are looked at (a toggle wakes
  // the program four times a second; the rest of the screen stays cold).
  if (mode_ != BlinkMode::kSoftware || blink_hidden == hidden_) return;
  hidden_ = blink_hidden;
  std::string run;
  RunStyle run_style;
  int run_row = 0;
  int run_col = 0;
  int next_col = 0;
  const auto flush = [&] {
    if (!run.empty()) sink.draw_run(run_row, run_col, run_style, run);
    run.clear();
  };
  for (const BlinkingCell& blinking : blinking_) {
    Shown& drawn = shown_[(blinking.row - 1) * TextScreen::kCols + (blinking.col - 1)];
    drawn.ch = blink_hidden ? ' ' : blinking.ch;
    drawn.unicode = blink_hidden ? 0 : blinking.unicode;
    if (drawn.unicode != 0) {
      // Drawn on its own, as in the full paint; a right half goes with its
      // character.
      flush();
      if (drawn.unicode != kWideTail)
        sink.draw_char(blinking.row, blinking.col, drawn.style, drawn.unicode, blinking.cells);
      continue;
    }
    if (blinking.row != run_row || blinking.col != next_col || drawn.style != run_style) flush();
    if (run.empty()) {
      run_row = blinking.row;
      run_col = blinking.col;
      run_style = drawn.style;
    }
    run += static_cast<char>(drawn.ch);
    next_col = blinking.col + 1;
  }
  flush();
}

}  // namespace kestrilon
