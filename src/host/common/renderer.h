// Repainting the terminal from the TextScreen by difference. The renderer
// remembers what it has drawn and hands a sink only the cells that changed,
// in runs: consecutive changed cells of one row in one colour. A sink turns a
// run into terminal output (curses in the host, a text log in the tests), so
// a colour is set once per run, not once per cell.
//
// Blinking: with software blink a blinking cell is drawn normally in the
// visible half of the blink cycle and as a blank of its background in the
// hidden half; with terminal blink it carries the blink attribute instead;
// steady, it is drawn like any other cell.
//
// Where the host asks for it (set_full_block_blanks), a full block (code
// page 437 byte 219) is drawn as a blank on a background of its colour
// wherever that colour can be a background, so that it fills the cell
// whatever the font's block looks like (st leaves slivers at its edges; a
// locale without the glyph would show a character). A background is one of
// the PC's eight, 0 to 7, like every cell's, because the screen's colour bit
// 7 is blink; the bright colours 8 to 15 too only where the terminal shows
// bright backgrounds. A blinking block stays a block: blink acts on the
// foreground, and a blank would not blink.
//
// A cell holding a character beyond code page 437 is drawn on its own with
// draw_char, a wide character together with its right half. A right half
// whose character has been overwritten, and a wide character whose right
// half has been, are drawn as blanks: the terminal never gets half of one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

namespace kestrilon {

// Which full blocks are drawn as blanks on a background of their colour:
// none (a console whose font's block fills the cell), those of the eight
// dark colours, or all sixteen (a terminal with bright backgrounds).
enum class FullBlockBlanks { kNone, kDarkColours, kAllColours };

// Software: redrawn shown and hidden in turn. Terminal: the blink attribute.
// Steady: drawn as any other cell, never blinking.
enum class BlinkMode { kSoftware, kTerminal, kSteady };

struct RunStyle {
  std::uint8_t fg = 7;   // PC colour 0-15
  std::uint8_t bg = 0;   // PC colour 0-7; 8-15 only with bright backgrounds
  bool blink = false;    // the terminal's blink attribute
  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

// Where the terminal's cursor stands after a paint: the typing cursor while
// a line is typed in (shown, its shape telling the mode); otherwise the
// screen's focus, with the cursor hidden, so that screen readers and
// magnifiers that follow the cursor follow the highlight.
struct CursorPlacement {
  int row = 1;  // a screen cell, counted from 1
  int col = 1;
  bool visible = false;
  CursorShape shape = CursorShape::kOvertype;
  friend bool operator==(const CursorPlacement&, const CursorPlacement&) = default;
};

CursorPlacement PlaceCursor(const TextScreen& screen);

class RunSink {
 public:
  virtual ~RunSink() = default;
  // Draws the code page 437 `bytes` from row, col (counted from 1) on.
  virtual void draw_run(int row, int col, RunStyle style, std::string_view bytes) = 0;
  // Draws the printable character `ch` at row, col, taking `cells` (1 or 2).
  // A sink that shows only code page 437 keeps this form: a '?' in each cell.
  virtual void draw_char(int row, int col, RunStyle style, char32_t /*ch*/, int cells) {
    draw_run(row, col, style, std::string(static_cast<std::size_t>(cells), '?'));
  }
  // Called once at the end of every paint, after the runs.
  virtual void place_cursor(const CursorPlacement&) {}
};

class ScreenRenderer {
 public:
  explicit ScreenRenderer(BlinkMode mode) : mode_(mode) {}

  // Which full blocks are drawn as blanks (kNone unless set). Redraws
  // everything when it changes.
  void set_full_block_blanks(FullBlockBlanks blanks) {
    if (blanks == full_block_blanks_) return;
    full_block_blanks_ = blanks;
    valid_ = false;
  }

  // Forgets what was drawn: the next paint draws every cell (after a resize
  // or when the terminal was cleared).
  void invalidate() { valid_ = false; }

  // The screen rows that are shown (all 25 unless the window is short).
  // Rows outside are neither drawn nor looked at; changing the range redraws
  // everything.
  void show_rows(int first_row, int last_row) {
    if (first_row == first_row_ && last_row == last_row_) return;
    first_row_ = first_row;
    last_row_ = last_row;
    valid_ = false;
  }

  // Whether paint() would draw anything. Cheap when nothing changed.
  bool needs_paint(const TextScreen& screen, bool blink_hidden) const {
    return !valid_ || screen.version() != version_ || (software_blinking() && blink_hidden != hidden_);
  }

  // Whether the next paint would only toggle the software blink: the screen
  // is as last painted and only the blink phase differs.
  bool blink_toggle_only(const TextScreen& screen, bool blink_hidden) const {
    return valid_ && screen.version() == version_ && software_blinking() && blink_hidden != hidden_;
  }

  // Draws what differs from the last paint. `blink_hidden`: software blink
  // is in its hidden half.
  void paint(const TextScreen& screen, bool blink_hidden, RunSink& sink);

  // Whether the shown rows have blinking cells that software blink must
  // redraw at every toggle.
  bool software_blinking() const { return mode_ == BlinkMode::kSoftware && has_blink_; }

 private:
  struct Shown {
    std::uint8_t ch = 0;
    char32_t unicode = 0;  // as in Cell; kWideTail for a right half drawn with its character
    RunStyle style;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  struct BlinkingCell {
    int row;
    int col;
    std::uint8_t ch;    // as shown in the visible half
    char32_t unicode;   // likewise (Shown::unicode)
    int cells;          // 2 for a wide character
  };
  // A repaint for a blink toggle alone.
  void paint_blink_toggle(bool blink_hidden, RunSink& sink);
  char32_t ShownUnicode(const TextScreen& screen, int row, int col, bool blink_hidden) const;

  BlinkMode mode_;
  FullBlockBlanks full_block_blanks_ = FullBlockBlanks::kNone;
  std::vector<BlinkingCell> blinking_;  // the shown rows' blinking cells, in screen order
  int first_row_ = 1;
  int last_row_ = TextScreen::kRows;
  std::array<Shown, TextScreen::kRows * TextScreen::kCols> shown_{};
  bool valid_ = false;
  std::uint64_t version_ = 0;
  bool hidden_ = false;
  bool has_blink_ = false;
};

}  // namespace kestrilon
