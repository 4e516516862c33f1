// What a paced terminal (paced_terminal.h) drives: a window of character
// cells and a keyboard. Each platform supplies its devices: the curses
// terminal and the Windows console while the program has the screen, and
// what is left once it gave the screen back (a plain tty, the user's
// console), which draws nothing and still reads keys.
#pragma once

#include <optional>
#include <string_view>

#include "host/common/renderer.h"
#include "host/common/screen_view.h"
#include "platform/host.h"
#include "platform/key.h"

namespace kestrilon {

struct WindowSize {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;

  // ---- input
  // Blocks until input may have arrived, the device has something to
  // handle (a signal, a control event), or `timeout` microseconds have
  // passed (kNever: no limit). Throws TerminationRequest when the run is to
  // end (a termination signal, a closed window, a terminal gone).
  virtual void wait(Micros timeout) = 0;
  // Reads what has arrived at `now`, without waiting, and appends its keys;
  // mouse presses land on the cells of `view`. True when anything arrived,
  // whether or not it made a key. Throws TerminationRequest.
  virtual bool read(Micros now, const ScreenView& view, KeyList& keys) = 0;
  // When input that came unfinished (half a sequence) must be read again
  // even if nothing more arrives; kNever when none waits.
  virtual Micros input_deadline() const { return kNever; }
  // Throws away what has been typed and not read.
  virtual void discard_input() = 0;

  // ---- output
  // Whether the device shows the screen; false once it has been given back.
  virtual bool draws() const = 0;
  // The window's size in cells.
  virtual WindowSize size() = 0;
  // Whether the window must be laid out again although its size is the
  // same (it was drawn over while the program was stopped, or scrolled).
  // Asking clears it.
  virtual bool layout_lost() = 0;
  // Blanks the whole window for a new layout.
  virtual void clear() = 0;
  // Writes `text` at `at` (a line of the size notice).
  virtual void put_text(TerminalPosition at, std::wstring_view text) = 0;
  // The sink a frame's runs are drawn into, in the cells `view` gives them.
  virtual RunSink& frame_sink(const ScreenView& view) = 0;
  // Ends a frame: the cursor at `at` as `placement` shows it (hidden when
  // `at` is nothing), and everything drawn sent to the window.
  virtual void show_frame(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) = 0;
  // The same for a frame that only toggles the software blink: the blinking
  // cells redrawn shown or hidden, nothing else changed since the last
  // frame, four times a second while the program idles. By default like any
  // other frame; a device may have a cheaper way to write the same cells.
  virtual RunSink& blink_toggle_sink(const ScreenView& view) { return frame_sink(view); }
  virtual void show_blink_toggle(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) {
    show_frame(placement, at);
  }
};

}  // namespace kestrilon
