// A software blink toggle written straight to the terminal, with curses
// kept informed. While the menu idles, a toggle redraws the same few cells
// four times a second. Through a curses update each one costs tens of
// thousands of instructions (cursor-motion planning, parameter strings,
// attribute bookkeeping) for about 60 bytes of output. The cells and bytes
// of a toggle are the same every time its phase comes round, so the bytes
// of each phase are put together once, from the terminal description's own
// strings, and written with one write(2) at every later toggle; curses is
// not called at all.
//
// Curses' idea of the terminal is brought up to date before curses draws
// again (sync): the last toggle's cells go into stdscr and into curscr
// (what curses believes the terminal shows). The toggle's bytes end with
// the cursor where curses left it; they leave the terminal in the colours
// of their last cell, and curses is told so (it writes nothing else than
// colour changes from there). Curses' next update then neither redraws the
// toggled cells nor leaves them in the wrong phase.
#pragma once

#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS
#endif
#include <curses.h>

#include <array>
#include <string>
#include <vector>

#include "host/common/screen_view.h"
#include "host/posix/sgr_compactor.h"

namespace kestrilon {

// The terminal description's strings a toggle is written with.
struct ToggleStrings {
  const char* move_to = nullptr;            // cup
  const char* foreground_colour = nullptr;  // setaf
  const char* background_colour = nullptr;  // setab
};

// A toggle's cells as curses holds them, run by run.
struct ToggleCells {
  struct Run {
    TerminalPosition at;
    int first = 0;  // into cells
    int count = 0;
  };
  std::vector<Run> runs;
  std::vector<cchar_t> cells;
};

class BlinkToggleWriter {
 public:
  explicit BlinkToggleWriter(const ToggleStrings& strings) : strings_(strings) {}

  // The phase whose runs were recorded as `key` (the renderer's runs, in
  // any form that compares whole) and which ends with the cursor at
  // `cursor`; -1 when neither phase is.
  int find(const std::string& key, TerminalPosition cursor) const;
  // Puts the bytes of `cells` together and keeps them as a phase; the
  // phase, or -1 where they cannot be (a string missing, an attribute
  // other than colour, a glyph without a multi-byte form).
  int keep(const std::string& key, TerminalPosition cursor, ToggleCells cells);
  // Writes `phase` to the terminal `fd`. False when the write failed.
  bool write(int fd, int phase);
  // The colours the terminal is in once `phase` is written, whatever it was
  // in before: each phase sets them.
  const SgrCompactor& colours_after(int phase) const { return phases_[static_cast<std::size_t>(phase)].after; }
  // Puts the cells of the phase written last into stdscr and curscr, if a
  // toggle has been written since the last sync: before curses draws.
  void sync();

 private:
  struct Phase {
    std::string key;
    TerminalPosition cursor;
    ToggleCells cells;
    std::string bytes;
    SgrCompactor after;  // the colours they leave
    attr_t end_attributes = A_NORMAL;  // the terminal's state once they are written
    short end_pair = 0;
    bool valid = false;
  };

  bool put_together(const ToggleCells& cells, TerminalPosition cursor, std::string& bytes, attr_t& end_attributes,
                    short& end_pair) const;

  ToggleStrings strings_;
  std::array<Phase, 2> phases_;
  int last_written_ = 0;
  bool synced_ = true;
};

}  // namespace kestrilon
