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
//
// The pacing (when to read, paint, wake) is PacedTerminal's; this class is
// the curses device it drives, and the plain tty is the device once the
// terminal has been given back.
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
#include "host/common/input_decoder.h"
#include "host/common/paced_terminal.h"
#include "host/common/renderer.h"
#include "host/common/screen_view.h"
#include "host/common/terminal_device.h"
#include "host/posix/colour_map.h"
#include "host/posix/key_translation.h"
#include "host/posix/output_detour.h"
#include "host/posix/plain_tty.h"
#include "host/posix/sgr_compactor.h"
#include "platform/host.h"

struct screen;  // curses' SCREEN

namespace kestrilon {

class CursesSink;
class BlinkToggleWriter;
class ToggleRecorder;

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

class TerminalHost : public PacedTerminal, private TerminalDevice {
 public:
  // Takes over the terminal. Nothing with a one-line reason in `why_not`
  // when there is no terminal to run on.
  static std::unique_ptr<TerminalHost> Open(const TerminalSettings& settings, std::string& why_not);

  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Gives the terminal back as it was (normal screen, cursor shown, the
  // user's modes), then writes the text kept by write_stdout. Safe to call
  // more than once; also run at exit and from std::terminate. Afterwards
  // the plain tty is the device: nothing is drawn; sleep_until still sleeps
  // and wait_for_key waits for a typed byte, without echo.
  void restore();

  bool carries_typed(const Key& key) const override;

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

  // ---- the curses device
  // Waits up to `timeout` (kNever: no limit) for the terminal or the signal
  // pipe, and handles the signals. Throws TerminationRequest.
  void wait(Micros timeout) override;
  bool read(Micros now, const ScreenView& view, KeyList& keys) override;
  Micros input_deadline() const override { return decoder_.deadline(); }
  void discard_input() override;
  // Nothing is drawn while the terminal is given back for a stop or the
  // background: it is the shell's then.
  bool draws() const override { return !suspended_; }
  WindowSize size() override;
  bool layout_lost() override;
  void clear() override;
  void put_text(TerminalPosition at, std::wstring_view text) override;
  RunSink& frame_sink(const ScreenView& view) override;
  void show_frame(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) override;
  RunSink& blink_toggle_sink(const ScreenView& view) override;
  void show_blink_toggle(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) override;
  CursesSink& sink_for(const ScreenView& view);

  std::optional<Key> key_of_sequence(std::string_view bytes) const;
  void handle_signals();
  // SIGWINCH, or back from a stop: the window's size, and a repaint.
  void read_window_size();
  // A job-control stop: the terminal given back, then the process stops.
  void stop_for_job_control(int signal_number);
  // SIGCONT, or back from a stop: the screen and modes on again in the
  // foreground; in the background, a stop until the foreground comes back.
  void continued();
  void resume();
  // poll_once while the terminal is given back (continued in the
  // background): only signals are watched, the terminal is not touched,
  // and the screen comes back once the process is in the foreground.
  void wait_in_background(Micros timeout);
  [[noreturn]] void lost_terminal();
  // Sends a DECSCUSR cursor shape, after curses has written its output.
  void send_cursor_style(int style);
  // Ends a detour of curses' output: what it caught goes to the terminal,
  // its colour changes put together.
  void send_caught();

  TerminalSettings settings_;
  FILE* tty_in_ = nullptr;
  FILE* tty_out_ = nullptr;
  int in_fd_ = -1;
  int out_fd_ = -1;
  ::screen* curses_ = nullptr;
  struct termios saved_modes_ {};
  bool signals_taken_ = false;
  // What is left of the terminal once it is given back (or was never
  // taken): waits and reads go there.
  PlainTty plain_{-1};
  bool mouse_reporting_ = false;  // the terminal has been asked for mouse reports
  // Given back for a job-control stop and not yet taken again: nothing is
  // drawn or read.
  bool suspended_ = false;

  RuntimeKeyCodes runtime_keys_;
  InputDecoder decoder_;
  bool readable_ = false;    // the last wait found the terminal readable
  bool layout_lost_ = false;  // resized, or drawn over while stopped
  int termination_ = 0;

  std::unique_ptr<CursesSink> sink_;       // draws the frames
  const ScreenView* sink_view_ = nullptr;  // the view sink_ draws in
  // Blink toggles recorded and written straight to the terminal, with 16
  // colours (blink_toggle_writer.h); nothing otherwise.
  std::unique_ptr<ToggleRecorder> recorder_;
  std::unique_ptr<BlinkToggleWriter> blink_toggle_;
  // Curses' updates are caught (output_detour.h) and their colour changes
  // put together (sgr_compactor.h) on their way to the terminal.
  std::unique_ptr<OutputDetour> detour_;
  SgrCompactor compactor_;
  std::string caught_;     // an update as curses wrote it
  std::string compacted_;  // and as it is sent
  // Where the last curses update left the cursor; nothing when unknown.
  std::optional<TerminalPosition> cursor_left_at_;
  ColourMode colour_mode_ = ColourMode::kNone;
  // The locale cannot show every glyph: those it lacks are drawn in their
  // line-drawing or ASCII forms.
  bool narrow_locale_ = false;
  // The locale's character set: UTF-8, or code page 437 itself (whose bytes
  // beyond ASCII are what the shell reads), or another.
  bool locale_is_utf8_ = false;
  bool locale_is_cp437_ = false;
  int cursor_shown_ = -1;  // the curs_set state last set
  const char* cursor_shape_control_ = nullptr;  // terminfo's Ss, when the terminal has it
  int cursor_style_sent_ = -1;  // the DECSCUSR parameter last sent; -1: the user's shape untouched
  int pending_cursor_style_ = -1;  // to send once the paint is written
};

}  // namespace kestrilon
