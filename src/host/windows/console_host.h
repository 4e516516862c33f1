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
//
// The pacing (when to read, paint, wake) is PacedTerminal's; this class is
// the console device it drives, and RestoredConsole the device once the
// user's screen buffer is back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/paced_terminal.h"
#include "host/common/plain_device.h"
#include "host/common/renderer.h"
#include "host/common/settings.h"
#include "host/common/screen_view.h"
#include "host/common/terminal_device.h"
#include "host/windows/console_keys.h"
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

// The console once the host's screen buffer is gone: nothing is drawn, and
// a key is still read as a key press (the wait at the end of an error
// report), with line input and echo off for the moment of reading.
class RestoredConsole : public PlainDevice {
 public:
  explicit RestoredConsole(void* input) : input_(input) {}
  void wait(Micros timeout) override;
  bool read(Micros now, const ScreenView& view, KeyList& keys) override;
  void discard_input() override;

 private:
  void* input_;
  SurrogatePairs surrogates_;
};

class ConsoleHost : public PacedTerminal, private TerminalDevice {
 public:
  // Takes over the console. Nothing with a one-line reason in `why_not`
  // when the process has no console.
  static std::unique_ptr<ConsoleHost> Open(const ConsoleSettings& settings, std::string& why_not);

  ~ConsoleHost() override;
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  // Makes the user's screen buffer active again, closes the host's own and
  // gives the input back its modes, then writes the text kept by
  // write_stdout. Safe to call more than once. Afterwards RestoredConsole
  // is the device: nothing is drawn; wait_for_key waits for a key press on
  // the restored console.
  void restore();

  bool carries_typed(const Key& key) const override;

 private:
  using Handle = void*;

  explicit ConsoleHost(const ConsoleSettings& settings);
  bool start(std::string& why_not);
  bool write_stdout_now(std::string_view text) override;

  // ---- the console device
  // Waits up to `timeout` (kNever: no limit) for console input or a
  // control event. Throws TerminationRequest.
  void wait(Micros timeout) override;
  bool read(Micros now, const ScreenView& view, KeyList& keys) override;
  void discard_input() override;
  bool draws() const override { return true; }
  WindowSize size() override;
  bool layout_lost() override;
  void clear() override;
  void put_text(TerminalPosition at, std::wstring_view text) override;
  RunSink& frame_sink(const ScreenView& view) override;
  void show_frame(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) override;
  void flush_rows();

  ConsoleSettings settings_;
  Handle input_ = nullptr;
  Handle user_output_ = nullptr;  // the screen buffer that was active
  Handle buffer_ = nullptr;       // this host's own
  unsigned long saved_input_mode_ = 0;
  // The device once the console is given back (or was never taken).
  RestoredConsole restored_{nullptr};
  SurrogatePairs surrogates_;
  int cursor_shown_ = -1;  // the cursor size shown (25 or 100 per cent), 0 hidden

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
  std::unique_ptr<RunSink> sink_;
  friend class ConsoleCellSink;
};

}  // namespace kestrilon
