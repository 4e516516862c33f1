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
#include <string>
#include <string_view>
#include <vector>

#include "host/posix_files.h"
#include "platform/host.h"

namespace kestrilon::testing {

// Thrown when the program waits for a key that the script will never give,
// so that a test ends instead of hanging.
struct ScriptExhausted {};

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

  // Terminal
  void attach(const TextScreen& screen) override { screen_ = &screen; }
  void collect_keys(KeyList& out) override;
  void wait_for_key(Micros deadline) override;
  void sleep_until(Micros deadline) override;
  void discard_keys() override { arrived_.clear(); }
  bool stdin_is_console() override { return stdin_console; }
  bool stdout_is_console() override { return stdout_console; }
  void write_stdout(std::string_view text) override { stdout_text += text; }

  // Speaker
  void play(double frequency_hz, Micros start, Micros length) override;
  void silence() override { ++silences; }

  // --- Scripting ---
  // Keys already typed when the program starts (or at the next collect).
  void type_ahead(const std::vector<Key>& keys);
  void type_ahead(std::string_view characters);
  // Arrives at the step-th call of collect_keys (steps count from 1).
  void press_at_step(Key key, long step);
  // Arrives when the virtual clock reaches `at`.
  void press_at(Key key, Micros at);
  // Each group arrives the next time the program waits for a key with
  // nothing else to do (the user reacting to what the screen shows).
  void press_when_idle(const std::vector<Key>& keys);
  void press_when_idle(Key key) { press_when_idle(std::vector<Key>{key}); }
  void type_when_idle(std::string_view characters);

  // Called at the start of every collect_keys with the step number.
  std::function<void(long step)> on_step;

  // --- Reading back ---
  const TextScreen& screen() const { return *screen_; }
  long steps() const { return steps_; }
  long idle_waits() const { return idle_waits_; }
  const std::filesystem::path& directory() const { return directory_; }
  std::string read_file(const std::string& name) const;
  void write_file(const std::string& name, std::string_view bytes) const;

  // When set, a wait for a key with nothing left in the script ends the run
  // (ScriptExhausted) instead of letting the virtual clock run on to the
  // wait's deadline (which, in the key loop, is the screen blanker).
  bool stop_when_idle = false;

  std::vector<ToneRecord> tones;
  int silences = 0;
  std::string stdout_text;
  bool stdin_console = true;
  bool stdout_console = true;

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

  std::filesystem::path directory_;
  PosixFiles files_;
  const TextScreen* screen_ = nullptr;
  Micros now_ = 1'000'000;
  long steps_ = 0;
  long idle_waits_ = 0;
  std::vector<Key> arrived_;
  std::vector<TimedKey> timed_;  // sorted by time
  std::vector<StepKey> stepped_;
  std::deque<std::vector<Key>> idle_groups_;
};

// Keys from text: each character one key.
std::vector<Key> Keys(std::string_view characters);

// Builds a menu file's bytes from lines, each followed by CR LF.
std::string MenuFile(const std::vector<std::string>& lines);

}  // namespace kestrilon::testing
