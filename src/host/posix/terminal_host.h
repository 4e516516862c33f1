// The real terminal: ncursesw on /dev/tty, showing the attached TextScreen
// and reading the keyboard.
//
// The terminal is opened through /dev/tty rather than standard input and
// output, so standard output stays free (the fatal error report can be
// redirected) and the menu works even when the streams are pipes. Waiting
// blocks in poll() on the terminal and on the signal pipe until a key, a
// signal, the deadline or the next blink toggle; nothing spins.
//
// A termination signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) or a terminal that
// went away ends the run: the next collect_keys or wait throws
// TerminationRequest, and main() calls restore().
#pragma once

#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/settings.h"
#include "host/posix/colour_map.h"
#include "host/posix/key_translation.h"
#include "host/posix/plain_tty.h"
#include "host/common/renderer.h"
#include "host/common/screen_view.h"
#include "platform/host.h"

struct screen;  // curses' SCREEN

namespace kestrilon {

struct TerminalSettings {
  // How blinking cells are shown (KESTRILON_BLINK).
  BlinkSetting blink = BlinkSetting::kSoftware;
  // Ask the terminal for mouse reports (when its description says it has a
  // mouse). Off, the terminal keeps the mouse for its own text selection.
  bool mouse = true;
  // Milliseconds curses waits after Esc for the rest of a key sequence.
  int escape_delay_ms = kLocalEscapeDelayMs;
  // Colours where the terminal has them; false draws as on a terminal
  // without colours (NO_COLOR).
  bool colour = true;

  // The terminal's part of the run's settings.
  static TerminalSettings From(const Settings& settings);
};

class TerminalHost : public Terminal {
 public:
  // Takes over the terminal. Nothing with a one-line reason in `why_not`
  // when there is no terminal to run on.
  static std::unique_ptr<TerminalHost> Open(const TerminalSettings& settings, std::string& why_not);

  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void attach(const TextScreen& screen) override;
  void collect_keys(KeyArrivals& out) override;
  void wait_for_key(Micros deadline) override;
  void sleep_until(Micros deadline) override;
  void discard_keys() override;
  bool stdin_is_console() override { return stdin_is_console_; }
  bool stdout_is_console() override { return stdout_is_console_; }
  bool write_stdout(std::string_view text) override;

  // Gives the terminal back as it was (normal screen, cursor shown, the
  // user's modes), then writes the text kept by write_stdout. Safe to call
  // more than once; also run at exit and from std::terminate. Afterwards
  // nothing is drawn; sleep_until still sleeps and wait_for_key waits for a
  // typed byte, without echo.
  void restore();

  // Whether a write to standard output has failed, the text kept for
  // restore() included.
  bool stdout_failed() const { return stdout_failed_; }

 private:
  explicit TerminalHost(const TerminalSettings& settings);
  // Takes the terminal over in stages; a stage that fails says why in
  // `why_not`, and abandon_start() undoes those before it.
  bool start(std::string& why_not);
  bool open_tty(std::string& why_not);      // /dev/tty, its modes, the locale
  bool take_signals(std::string& why_not);  // the signal handlers and their pipe
  bool open_curses(std::string& why_not);   // curses on a terminal that can place the cursor
  void set_up_curses();                     // modes, colours, keys, mouse, first paint
  void abandon_start();
  void register_keys();

  // Waits up to `timeout` (kNever: no limit) for the terminal or the signal
  // pipe, then reads what has arrived. Throws TerminationRequest.
  void poll_once(Micros timeout);
  void read_keys();
  void handle_signals();
  [[noreturn]] void lost_terminal();
  // The deadline, or the next blink toggle if sooner and needed.
  Micros wake_time(Micros now, Micros deadline) const;

  // Repaints what changed, if anything did.
  void paint(Micros now);
  void paint_layout();
  // Puts the terminal's cursor where the renderer placed it, shown or
  // hidden, in its shape.
  void place_cursor(const CursorPlacement& placement);
  // Sends a DECSCUSR cursor shape, after curses has written its output.
  void send_cursor_style(int style);
  // In a window of 24 rows, follows the screen's use of row 25.
  void update_view();

  TerminalSettings settings_;
  FILE* tty_in_ = nullptr;
  FILE* tty_out_ = nullptr;
  int in_fd_ = -1;
  int out_fd_ = -1;
  ::screen* curses_ = nullptr;
  struct termios saved_modes_ {};
  bool signals_taken_ = false;
  // Once the terminal is given back (or was never taken), what is left of
  // it: waits and reads go there.
  std::optional<PlainTty> plain_;
  bool mouse_reporting_ = false;  // the terminal has been asked for mouse reports

  bool stdin_is_console_ = false;
  bool stdout_is_console_ = false;
  std::string kept_stdout_;
  bool stdout_failed_ = false;

  RuntimeKeyCodes runtime_keys_;
  KeyArrivals pending_keys_;
  KeyList typed_;  // the keys of one read
  std::vector<InputEvent> events_;
  Micros last_input_check_ = 0;
  int termination_ = 0;

  const TextScreen* screen_ = nullptr;
  ScreenRenderer renderer_;
  ColourMode colour_mode_ = ColourMode::kNone;
  // The locale cannot show every glyph: those it lacks are drawn in their
  // line-drawing or ASCII forms.
  bool narrow_locale_ = false;
  TypedText typed_text_ = TypedText::kCodePage437;
  bool layout_dirty_ = true;
  int window_rows_ = 0;
  int window_cols_ = 0;
  ScreenView view_;
  std::uint64_t view_version_ = 0;  // the screen version view_ was chosen for
  int cursor_shown_ = -1;  // the curs_set state last set
  const char* cursor_shape_control_ = nullptr;  // terminfo's Ss, when the terminal has it
  int cursor_style_sent_ = -1;  // the DECSCUSR parameter last sent; -1: the user's shape untouched
  int pending_cursor_style_ = -1;  // to send once the paint is written
  Micros last_paint_ = 0;
  // Keys have been read since the screen was last drawn: their result is
  // still to be shown.
  bool keys_unshown_ = false;
};

}  // namespace kestrilon
