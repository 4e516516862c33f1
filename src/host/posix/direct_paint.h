// A paint written straight to the terminal. Curses sends each colour as two
// sequences even when one of them has not changed, sets attributes through
// its full sgr string and ends every update with a reset; for this screen
// of short runs in many colours that is about half of what goes out, and a
// refresh of its whole model plus a few system calls around each write.
// This sink turns the renderer's runs into the bytes themselves (a cursor
// address only where a run does not follow on, a colour only where it
// changes, the UTF-8 glyphs) and hands every run on to the two copies of
// curses' model, the window drawn into and curses' record of the terminal,
// so that curses knows the cells as they now are and its next update
// neither repeats nor misses them. The bytes end with the attributes reset
// and the cursor back where curses left it, as after its own update.
#pragma once

#include <optional>
#include <string>

#include "host/common/renderer.h"
#include "host/common/screen_view.h"

namespace kestrilon {

// The terminfo strings the bytes are made of; all four are needed.
struct DirectPaintCapabilities {
  const char* cursor_address = nullptr;  // cup
  const char* foreground = nullptr;      // setaf
  const char* background = nullptr;      // setab
  const char* reset = nullptr;           // sgr0
  // Both colours are ECMA-48 SGR sequences, so that a change of both goes
  // out as one sequence with two parameters.
  bool joinable_colours = false;
  // From terminfo's cup, setaf, setab and sgr0 (any may be null). REP
  // (rep) is not used: tmux, given xterm's description, drew repeated
  // line-drawing glyphs wrong.
  static DirectPaintCapabilities From(const char* cup, const char* setaf, const char* setab, const char* sgr0);
  bool complete() const {
    return cursor_address != nullptr && foreground != nullptr && background != nullptr && reset != nullptr;
  }
};

class DirectPaint final : public RunSink {
 public:
  // `window` and `record` get every run as well. `window_cols`: where the
  // terminal's cursor stops at the end of a row.
  DirectPaint(const DirectPaintCapabilities& capabilities, const ScreenView& view, int window_cols, RunSink& window,
              RunSink& record)
      : capabilities_(capabilities), view_(view), window_cols_(window_cols), window_(window), record_(record) {}

  void draw_run(int row, int col, RunStyle style, std::string_view bytes) override;
  void draw_char(int row, int col, RunStyle style, char32_t ch, int cells) override;
  void place_cursor(const CursorPlacement& placement) override { placed = placement; }

  // The bytes to write, ending with the cursor at `cursor` (terminal row and
  // column from 0). Empty when nothing was drawn.
  std::string finish(TerminalPosition cursor) const;

  std::optional<CursorPlacement> placed;

 private:
  // Moves to the run's start and sets its colours, each only if needed;
  // false when the cell is outside the view.
  bool start(int row, int col, RunStyle style);
  void advance(int cells);

  const DirectPaintCapabilities& capabilities_;
  const ScreenView& view_;
  int window_cols_;
  RunSink& window_;
  RunSink& record_;
  std::string bytes_;
  std::optional<TerminalPosition> at_;  // the terminal's cursor, while known
  std::optional<RunStyle> colours_;     // the colours set, once set
};

}  // namespace kestrilon
