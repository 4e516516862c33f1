// The Windows console: its own screen buffer showing the attached
// TextScreen, and the keyboard read as console input records.
//
// The host makes a screen buffer of its own and makes it the active one,
// so the user's console (its text, its scroll-back, its cursor) comes back
// untouched at exit. Cells are written with WriteConsoleOutputW, only the
// rows that changed; the console's attribute byte is the PC's own
// (foreground in bits 0-3, background in bits 4-6), so colours map one to
// one, and characters go through the code page 437 table. The console has
// no blink attribute: blinking is done in software, or not at all with
// KESTRILON_BLINK=off.
//
// Keys come from ReadConsoleInputW with processed input off, so Ctrl+C is
// a key like any other. Waiting blocks on the console input handle and on
// an event that the console control handler sets; nothing spins. Closing
// the window, logging off or shutting down ends the run: the next
// collect_keys or wait throws TerminationRequest (1 for the window closed,
// 15 for logoff and shutdown), and main() calls restore(). Ctrl+Break
// arrives as a control event too and is delivered as Ctrl+C.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/renderer.h"
#include "host/common/settings.h"
#include "host/common/screen_view.h"
#include "platform/host.h"

namespace kestrilon {

struct ConsoleSettings {
  // Blinking cells shown steadily (KESTRILON_BLINK=off, or =terminal: the
  // console has no blink of its own).
  bool steady_blink = false;
  // Colours; false draws as a terminal without colours does (NO_COLOR).
  bool colour = true;

  // The console's part of the run's settings.
  static ConsoleSettings From(const Settings& settings);
};

class ConsoleHost : public Terminal {
 public:
  // Takes over the console. Nothing with a one-line reason in `why_not`
  // when the process has no console.
  static std::unique_ptr<ConsoleHost> Open(const ConsoleSettings& settings, std::string& why_not);

  ~ConsoleHost() override;
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  void attach(const TextScreen& screen) override;
  void collect_keys(KeyArrivals& out) override;
  void wait_for_key(Micros deadline) override;
  void sleep_until(Micros deadline) override;
  void discard_keys() override;
  bool stdin_is_console() override { return stdin_is_console_; }
  bool stdout_is_console() override { return stdout_is_console_; }
  bool write_stdout(std::string_view text) override;

  // Makes the user's screen buffer active again, closes the host's own and
  // gives the input back its modes, then writes the text kept by
  // write_stdout. Safe to call more than once. Afterwards nothing is drawn;
  // wait_for_key waits for a key press on the restored console.
  void restore();

  // Whether a write to standard output has failed, the text kept for
  // restore() included.
  bool stdout_failed() const { return stdout_failed_; }

 private:
  using Handle = void*;

  explicit ConsoleHost(const ConsoleSettings& settings);
  bool start(std::string& why_not);

  // Waits up to `timeout` (kNever: no limit) for console input or a
  // control event, then reads what has arrived. Throws TerminationRequest.
  void wait_once(Micros timeout);
  void read_input();
  void check_termination();
  Micros wake_time(Micros now, Micros deadline) const;

  void paint(Micros now);
  void paint_layout();
  // In a window of 24 rows: follows the screen to rows 2-25 and back.
  void update_view();
  void flush_rows();

  ConsoleSettings settings_;
  Handle input_ = nullptr;
  Handle user_output_ = nullptr;  // the screen buffer that was active
  Handle buffer_ = nullptr;       // this host's own
  unsigned long saved_input_mode_ = 0;
  bool restored_ = false;

  bool stdin_is_console_ = false;
  bool stdout_is_console_ = false;
  std::string kept_stdout_;
  bool stdout_failed_ = false;

  KeyArrivals pending_keys_;
  bool keys_unshown_ = false;
  Micros last_input_check_ = 0;

  const TextScreen* screen_ = nullptr;
  ScreenRenderer renderer_;
  ScreenView view_;
  std::uint64_t view_version_ = 0;
  int window_rows_ = 0;
  int window_cols_ = 0;
  bool layout_dirty_ = true;
  int cursor_shown_ = -1;  // the cursor size shown (25 or 100 per cent), 0 hidden
  Micros last_paint_ = 0;

  // The screen as console cells (character and attribute, in the
  // CHAR_INFO layout), and the columns of each row changed since they were
  // last written to the window.
  struct ConsoleCell {
    wchar_t ch;
    unsigned short attributes;
  };
  std::vector<ConsoleCell> cells_;
  struct Dirty {
    int from = TextScreen::kCols + 1;
    int to = 0;
  };
  std::vector<Dirty> dirty_;
  friend class ConsoleCellSink;
};

}  // namespace kestrilon
