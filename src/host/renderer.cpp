#include "host/renderer.h"

#include <string>

namespace kestrilon {

void ScreenRenderer::paint(const TextScreen& screen, bool blink_hidden, RunSink& sink) {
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
      Shown shown;
      shown.style.fg = cell.fg & 15;
      shown.style.bg = cell.bg & 7;
      if (mode_ == BlinkMode::kTerminal) {
        shown.ch = cell.ch;
        shown.style.blink = cell.blink;
      } else {
        shown.ch = cell.blink && blink_hidden ? ' ' : cell.ch;
      }

      Shown& drawn = shown_[(row - 1) * TextScreen::kCols + (col - 1)];
      if (valid_ && drawn == shown) {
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
}

}  // namespace kestrilon
