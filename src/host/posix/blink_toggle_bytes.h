// A software blink toggle written straight to the terminal. Four times a
// second only the blinking cells change; going through curses for them
// means a refresh of its whole model and a few system calls around the
// write, several times what the toggle's few dozen bytes cost. This sink
// turns the toggle's runs into the bytes themselves (a cursor address, the
// colours, the UTF-8 glyphs) and hands every run on to the two copies of
// curses' model, the window drawn into and curses' record of the terminal,
// so that curses knows the cells as they now are and its next update
// neither repeats nor misses them. The bytes end with the attributes
// reset and the cursor back where curses left it, as after its own update.
#pragma once

#include <string>

#include "host/common/renderer.h"
#include "host/common/screen_view.h"

namespace kestrilon {

// The terminfo strings the bytes are made of; all four are needed.
struct ToggleCapabilities {
  const char* cursor_address = nullptr;  // cup
  const char* foreground = nullptr;      // setaf
  const char* background = nullptr;      // setab
  const char* reset = nullptr;           // sgr0
  bool complete() const {
    return cursor_address != nullptr && foreground != nullptr && background != nullptr && reset != nullptr;
  }
};

class BlinkToggleBytes final : public RunSink {
 public:
  // `window` and `record` get every run as well.
  BlinkToggleBytes(const ToggleCapabilities& capabilities, const ScreenView& view, RunSink& window,
                   RunSink& record)
      : capabilities_(capabilities), view_(view), window_(window), record_(record) {}

  void draw_run(int row, int col, RunStyle style, std::string_view bytes) override;
  void draw_char(int row, int col, RunStyle style, char32_t ch, int cells) override;

  // The bytes to write, ending with the cursor at `cursor` (terminal row and
  // column from 0). Empty when nothing was drawn.
  std::string finish(TerminalPosition cursor) const;

 private:
  void address(int row, int col, RunStyle style);

  const ToggleCapabilities& capabilities_;
  const ScreenView& view_;
  RunSink& window_;
  RunSink& record_;
  std::string bytes_;
};

}  // namespace kestrilon
