// The fake host that core tests run the program against: keys typed ahead,
// pressed at a given step, at a given moment or whenever the program next
// waits for a key; a virtual clock that moves only when the program waits;
// a log of tones; files in a temporary directory (through the real POSIX
// files layer); standard output captured.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/native.h"
#include "platform/host.h"

namespace kestrilon::testing {

// Thrown when the program waits for a key that the script will never give,
// so that a test ends instead of hanging.
struct ScriptExhausted {};

// Thrown when a run goes past the fake host's step or clock budget: a loop
// that would never end fails its test with this message instead of hanging.
struct BudgetExceeded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ToneRecord {
  double frequency_hz;
  Micros start;
  Micros length;
  friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};
// How a failing check prints a tone.
inline void PrintTo(const ToneRecord& tone, std::ostream* out) {
  *out << tone.frequency_hz << " Hz from " << tone.start << " us for " << tone.length << " us";
}

class FakeHost : public Host, public Terminal, public Speaker {
 public:
  FakeHost();
  ~FakeHost() override;

  // Host
  Terminal& terminal() override { return *this; }
  Speaker& speaker() override { return *this; }
  Files& files() override { return files_; }
  Micros now() override { return now_; }
  CommandShell command_shell() const override { return shell; }

  // Terminal
  void attach(const TextScreen& screen) override { screen_ = &screen; }
  void collect_keys(KeyArrivals& out) override;
  void wait_for_key(Micros deadline) override;
  void sleep_until(Micros deadline) override;
  void discard_keys() override { arrived_.clear(); }
  bool stdin_is_console() override { return stdin_console; }
  bool stdout_is_console() override { return stdout_console; }
  bool carries_typed(const Key& key) const override {
    return key.is_unicode() ? carries_unicode : key.code < 0x80 || carries_high_bytes;
  }
  bool write_stdout(std::string_view text) override {
    if (stdout_fails) return false;
    stdout_text += text;
    return true;
  }

  // Speaker
  void play(double frequency_hz, Micros start, Micros length) override;
  void silence() override { ++silences; }

  // --- Scripting ---
  // Keys already typed when the program starts (or at the next collect),
  // in one read.
  void type_ahead(const std::vector<Key>& keys);
  void type_ahead(std::string_view characters);
  // Arrives at the step-th call of collect_keys (steps count from 1), in a
  // read of its own: several keys for one step are presses that arrived
  // separately while that step ran.
  void press_at_step(Key key, long step);
  // Arrives when the virtual clock reaches `at`, in a read of its own.
  void press_at(Key key, Micros at);
  // Each group arrives the next time the program waits for a key with
  // nothing else to do (the user reacting to what the screen shows), in one
  // read: presses typed one after another that reach the host together.
  void press_when_idle(const std::vector<Key>& keys);
  void press_when_idle(Key key) { press_when_idle(std::vector<Key>{key}); }
  void type_when_idle(std::string_view characters);
  // The keys of a line for the prompt the program is about to show: typed
  // ahead when the type-ahead queue holds them all, else typed in one burst
  // once the prompt waits (only a prompt that reads takes more whole).
  void type_for_prompt(const std::vector<Key>& keys);

  // Called at the start of every collect_keys with the step number.
  std::function<void(long step)> on_step;

  // --- Reading back ---
  const TextScreen& screen() const { return *screen_; }
  // The screen as it stood when the script ran out (before anything the
  // unwinding did to it, such as hiding the typing cursor).
  const TextScreen& screen_when_exhausted() const { return screen_when_exhausted_; }
  long steps() const { return steps_; }
  long idle_waits() const { return idle_waits_; }
  const std::filesystem::path& directory() const { return directory_; }
  std::string read_file(const std::string& name) const;
  void write_file(const std::string& name, std::string_view bytes) const;

  // When set, a wait for a key with nothing left in the script ends the run
  // (ScriptExhausted) instead of letting the virtual clock run on to the
  // wait's deadline (which, in the key loop, is the screen blanker).
  bool stop_when_idle = false;

  // The most steps (collect_keys calls) and the latest virtual time a run
  // may reach before BudgetExceeded ends it. The longest tests take about
  // 1.6 million steps and 18 virtual hours; a test that means to run longer
  // raises them.
  long step_budget = 4'000'000;
  Micros clock_budget = Micros{48} * 3600 * 1'000'000;
  // The most waits for a key in a row that end at once, with no key and the
  // clock standing still. On a real terminal such waits are a busy loop.
  int stalled_wait_budget = 1000;

  std::vector<ToneRecord> tones;
  // The command interpreter the batch files are written for.
  CommandShell shell = CommandShell::kPosix;
  int silences = 0;
  std::string stdout_text;
  bool stdout_fails = false;  // standard output refuses every write (a closed pipe)
  bool stdin_console = true;
  bool stdout_console = true;
  // Which typed characters beyond ASCII the batch file carries: code page
  // 437 bytes, UTF-8 of Unicode keys (both, unless a test says otherwise).
  bool carries_high_bytes = true;
  bool carries_unicode = true;

 private:
  struct TimedKey {
    Micros at;
    Key key;
  };
  struct StepKey {
    long step;
    Key key;
  };
  void ReleaseDueKeys();
  // Moves the virtual clock on to `at` (never back), within the budget.
  void AdvanceClock(Micros at);
  // Appends `keys` to the arrived keys as one read.
  void Arrive(const std::vector<Key>& keys);

  std::filesystem::path directory_;
  NativeFiles files_;
  const TextScreen* screen_ = nullptr;
  TextScreen screen_when_exhausted_;
  [[noreturn]] void Exhausted();
  static constexpr Micros kStartTime = 1'000'000;
  Micros now_ = kStartTime;
  long steps_ = 0;
  long idle_waits_ = 0;
  int stalled_waits_ = 0;  // waits in a row that gave nothing and took no time
  KeyArrivals arrived_;
  std::vector<TimedKey> timed_;  // sorted by time
  std::vector<StepKey> stepped_;
  std::deque<std::vector<Key>> idle_groups_;
};

// Keys from text: each character one key.
std::vector<Key> Keys(std::string_view characters);

// Builds a menu file's bytes from lines, each followed by CR LF.
std::string MenuFile(const std::vector<std::string>& lines);

}  // namespace kestrilon::testing
