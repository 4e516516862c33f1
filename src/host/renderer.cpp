/*
 * Turns a TextScreen into runs of same-styled characters for a RunSink, drawing only cells that
 * look different from the last paint. A full paint compares the cells with the record in shown_,
 * updates it and collects the blinking cells. While the screen's version stays the same, later
 * paints go through that collected list alone, so they depend on a full paint having come first.
 * Either way the cursor is placed last, after the runs.
 */
#include "host/renderer.h"

#include <string>

#include <algorithm>

namespace kestrilon {

CursorPlacement PlaceCursor(const TextScreen& screen) {
  CursorPlacement placement;
  placement.visible = screen.cursor_visible();
  placement.row = placement.visible ? screen.cursor_row() : screen.focus_row();
  placement.col = placement.visible ? screen.cursor_col() : screen.focus_col();
  // A position off the screen is pulled to the nearest edge, so row 0 becomes row 1.
  placement.row = std::clamp(placement.row, 1, TextScreen::kRows);
  placement.col = std::clamp(placement.col, 1, TextScreen::kCols);
  placement.shape = screen.cursor_shape();
  return placement;
}

void ScreenRenderer::paint(const TextScreen& screen, bool blink_hidden, RunSink& sink) {
  if (valid_ && screen.version() == version_) {
    paint_blink_toggle(blink_hidden, sink);
    sink.place_cursor(PlaceCursor(screen));
    return;
  }
  // Refilled in row and column order, which the toggle needs to join neighbouring cells into runs.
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
      if (cell.blink) blinking_.push_back(BlinkingCell{row, col, cell.ch});
      Shown shown;
      shown.style.fg = cell.fg & 15;
      shown.style.bg = cell.bg & 7;
      if (mode_ == BlinkMode::kTerminal) {
        shown.ch = cell.ch;
        shown.style.blink = cell.blink;
      } else {
        // Only software blinking blanks the cell in the hidden phase; in the remaining mode a
        // blinking cell is drawn steadily.
        shown.ch = cell.blink && blink_hidden && mode_ == BlinkMode::kSoftware ? ' ' : cell.ch;
      }

      Shown& drawn = shown_[(row - 1) * TextScreen::kCols + (col - 1)];
      if (valid_ && drawn == shown) {
        // A run has one start column and no gaps, so an unchanged cell must end it: with columns 5
        // and 7 changed but not 6, two runs are drawn.
        flush();
        continue;
      }
      drawn = shown;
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
    // Blinking cells at columns 10, 11 and 13 of a row, in one style, give a run of two at 10 and
    // another at 13.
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
