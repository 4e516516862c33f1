// The pacing of a terminal, the same on every platform: when the keyboard
// is read, when the screen is repainted, how long each wait blocks, and
// which of the screen's rows a short window follows. It drives a device
// (terminal_device.h) that only waits, reads, tells its size and draws;
// giving the screen back is a change of device (to one that draws
// nothing), not a mode inside each routine.
//
//   collect_keys   reads the device at most every kInputCheckInterval, and
//                  repaints at most every kBusyPaintInterval: busy work is
//                  shown as it goes without costing more than the work.
//   wait_for_key   repaints, then blocks until a key, the deadline, the next
//                  software blink toggle (repainted) or a window change
//                  (laid out again).
//   sleep_until    blocks until the deadline, keeping the keys that arrive;
//                  kNever blocks until the run is ended (TerminationRequest).
//
// While the window is too small for the screen it shows a notice instead,
// and takes no key but Esc: keys pressed blind would act on a menu nobody
// sees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/common/renderer.h"
#include "host/common/screen_view.h"
#include "host/common/terminal_device.h"
#include "platform/host.h"

namespace kestrilon {

inline constexpr Micros kInputCheckInterval = 1'000;  // collect_keys reads the device at most this often
inline constexpr Micros kBusyPaintInterval = 16'000;  // and repaints at most this often
inline constexpr Micros kBlinkHalfPeriod = 250'000;   // software blink: shown, then hidden, twice a second

class PacedTerminal : public Terminal {
 public:
  using Clock = std::function<Micros()>;

  // Drives `device` (which must outlive it, or be replaced first) on
  // `clock`, drawing blinking cells as `blink` says.
  PacedTerminal(TerminalDevice& device, BlinkMode blink, Clock clock);

  void attach(const TextScreen& screen) override;
  void collect_keys(KeyArrivals& out) override;
  void wait_for_key(Micros deadline) override;
  void sleep_until(Micros deadline) override;
  void discard_keys() override;
  bool stdin_is_console() override { return stdin_is_console_; }
  bool stdout_is_console() override { return stdout_is_console_; }
  // While the device draws and standard output is the console, the text is
  // kept for release_kept_stdout(); otherwise written at once.
  bool write_stdout(std::string_view text) override;

  // Whether a write to standard output has failed, the kept text included.
  bool stdout_failed() const { return stdout_failed_; }

 protected:
  // From now on waits, reads and paints go to `device`; a device that draws
  // is laid out afresh at the next paint.
  void use_device(TerminalDevice& device);
  bool drives(const TerminalDevice& device) const { return device_ == &device; }
  void set_console_streams(bool stdin_is_console, bool stdout_is_console) {
    stdin_is_console_ = stdin_is_console;
    stdout_is_console_ = stdout_is_console;
  }
  // Writes the text write_stdout kept, then flushes standard output.
  void release_kept_stdout();
  // Writes `text` to standard output now; true when it all went. The
  // standard stream by default; the console writes its own way.
  virtual bool write_stdout_now(std::string_view text);

  // Lays the window out afresh at the next paint (the terminal was reset).
  void relayout() { layout_dirty_ = true; }
  // Repaints what changed, if anything did.
  void paint(Micros now);
  Micros now() const { return clock_(); }
  const ScreenView& view() const { return view_; }
  // How the renderer draws full blocks on this device (renderer.h).
  void set_full_block_blanks(FullBlockBlanks blanks) { renderer_.set_full_block_blanks(blanks); }

 private:
  // Waits up to `timeout` for the device, then reads what it has.
  void wait_and_read(Micros timeout);
  void read_keys();
  // The deadline, or sooner: the next blink toggle while software blink
  // shows, the moment unfinished input must be read again.
  Micros wake_time(Micros now, Micros deadline) const;
  void lay_out(WindowSize size);

  TerminalDevice* device_;
  BlinkMode blink_;
  Clock clock_;

  bool stdin_is_console_ = false;
  bool stdout_is_console_ = false;
  std::string kept_stdout_;
  bool stdout_failed_ = false;

  KeyArrivals pending_keys_;
  KeyList typed_;  // the keys of one read
  Micros last_input_check_ = 0;
  // Keys have been read since the screen was last drawn: their result is
  // still to be shown.
  bool keys_unshown_ = false;

  const TextScreen* screen_ = nullptr;
  ScreenRenderer renderer_;
  bool layout_dirty_ = true;
  WindowSize window_;  // the size the layout is for
  ScreenView view_;
  std::uint64_t view_version_ = 0;  // the screen version view_ was chosen for
  Micros last_paint_ = 0;
};

}  // namespace kestrilon
