// The pacing of the terminal hosts on a virtual clock and a scripted device:
// how long each wait blocks, what ends it, when the screen is painted and
// laid out, and which keys are kept. Nothing here sleeps: the device moves
// the clock to the end of each wait, or to the scripted event that ends it.
#include "host/common/paced_terminal.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrilon {
namespace {

struct Scripted {
  Micros at = 0;
  enum Kind { kKey, kResize, kEnd } kind = kKey;
  Key key{};
  WindowSize size{};
};

class FakeDevice : public TerminalDevice {
 public:
  explicit FakeDevice(Micros& clock) : clock_(clock) {}

  void key_at(Micros at, Key key) { script_.push_back({at, Scripted::kKey, key, {}}); }
  void resize_at(Micros at, WindowSize size) { script_.push_back({at, Scripted::kResize, {}, size}); }
  // A termination signal: every wait from then on throws.
  void end_at(Micros at) { script_.push_back({at, Scripted::kEnd, {}, {}}); }

  void wait(Micros timeout) override {
    if (ended_) throw TerminationRequest{15};
    waits.push_back(timeout);
    const Micros until = timeout >= kNever / 2 ? kNever : clock_ + std::max<Micros>(timeout, 0);
    if (!script_.empty() && script_.front().at <= until) {
      clock_ = std::max(clock_, script_.front().at);
    } else if (until == kNever) {
      throw std::logic_error("a wait without end, and nothing will ever come");
    } else {
      clock_ = until;
    }
    // A resize is a signal the wait handles, as on a terminal.
    while (!script_.empty() && script_.front().at <= clock_ && script_.front().kind == Scripted::kResize) {
      size_ = script_.front().size;
      script_.pop_front();
    }
    if (!script_.empty() && script_.front().kind == Scripted::kEnd && script_.front().at <= clock_) {
      ended_ = true;
      throw TerminationRequest{15};
    }
  }

  bool read(Micros now, const ScreenView& /*view*/, KeyList& keys) override {
    bool arrived = false;
    while (!script_.empty() && script_.front().at <= now && script_.front().kind == Scripted::kKey) {
      keys.push_back(script_.front().key);
      script_.pop_front();
      arrived = true;
    }
    if (now >= held_until) held_until = kNever;  // read again: settled
    return arrived;
  }
  Micros input_deadline() const override { return held_until; }
  void discard_input() override { ++discards; }
  bool draws() const override { return true; }
  WindowSize size() override { return size_; }
  bool layout_lost() override { return false; }
  void clear() override {
    ++clears;
    notice.clear();
  }
  void put_text(TerminalPosition at, std::wstring_view text) override {
    notice.push_back(std::to_wstring(at.row) + L"," + std::to_wstring(at.col) + L" " + std::wstring(text));
  }
  RunSink& frame_sink(const ScreenView&) override { return sink_; }
  void show_frame(const CursorPlacement&, const std::optional<TerminalPosition>&) override {
    frame_times.push_back(clock_);
    frame_kinds += 'F';
  }
  RunSink& blink_toggle_sink(const ScreenView&) override { return toggle_sink_; }
  void show_blink_toggle(const CursorPlacement&, const std::optional<TerminalPosition>&) override {
    frame_times.push_back(clock_);
    frame_kinds += 'T';
  }

  std::vector<Micros> waits;       // the timeout of every wait
  std::vector<Micros> frame_times;  // the clock at every frame shown
  std::string frame_kinds;          // F for a frame, T for a blink toggle alone
  int clears = 0;
  int discards = 0;
  std::vector<std::wstring> notice;  // the size notice's lines, as put
  Micros held_until = kNever;
  std::vector<std::string> toggle_runs;  // what the blink toggles drew

 private:
  class CountingSink : public RunSink {
   public:
    void draw_run(int, int, RunStyle, std::string_view) override {}
  };
  // Keeps the runs a blink toggle draws, as "row,col:text".
  class ToggleSink : public RunSink {
   public:
    explicit ToggleSink(std::vector<std::string>& runs) : runs_(runs) {}
    void draw_run(int row, int col, RunStyle, std::string_view bytes) override {
      runs_.push_back(std::to_string(row) + "," + std::to_string(col) + ":" + std::string(bytes));
    }

   private:
    std::vector<std::string>& runs_;
  };
  Micros& clock_;
  std::deque<Scripted> script_;
  WindowSize size_{25, 80};
  bool ended_ = false;
  CountingSink sink_;
  ToggleSink toggle_sink_{toggle_runs};
};

// The pacing under test, with the device swap and the kept output a host
// does on restore.
class Paced : public PacedTerminal {
 public:
  Paced(TerminalDevice& device, BlinkMode blink, Micros& clock)
      : PacedTerminal(device, blink, [&clock] { return clock; }) {}
  using PacedTerminal::release_kept_stdout;
  using PacedTerminal::set_console_streams;
  using PacedTerminal::use_device;
  std::string written;
  bool carries_typed(const Key& /*key*/) const override { return true; }

 private:
  bool write_stdout_now(std::string_view text) override {
    written += text;
    return true;
  }
};

class Pacing : public ::testing::Test {
 protected:
  Micros clock = 1'000'000;
  FakeDevice device{clock};
  TextScreen screen;
  Paced terminal{device, BlinkMode::kSoftware, clock};

  void SetUp() override { terminal.attach(screen); }
  KeyArrivals Collect() {
    KeyArrivals keys;
    terminal.collect_keys(keys);
    return keys;
  }
};

TEST_F(Pacing, AWaitForAKeyEndsAtItsDeadline) {
  const Micros deadline = clock + 700'000;
  terminal.wait_for_key(deadline);
  EXPECT_EQ(clock, deadline);
  // A look at what is there, then one wait for the rest of the time.
  EXPECT_EQ(device.waits, (std::vector<Micros>{0, 700'000}));
  EXPECT_EQ(device.frame_times, (std::vector<Micros>{1'000'000}));
  EXPECT_TRUE(Collect().empty());
}

TEST_F(Pacing, AKeyDuringAWaitEndsIt) {
  device.key_at(clock + 3'000, Key::Char('a'));
  device.key_at(clock + 3'000, Key::Char('b'));
  device.key_at(clock + 9'000, Key::Char('c'));
  terminal.wait_for_key(clock + 1'000'000);
  EXPECT_EQ(clock, 1'003'000);
  // The keys of one read follow one another.
  EXPECT_EQ(Collect(), (KeyArrivals{{Key::Char('a'), false}, {Key::Char('b'), true}}));
  // A key already there: no wait at all beyond the look.
  clock += 20'000;
  device.waits.clear();
  terminal.wait_for_key(clock + 1'000'000);
  EXPECT_EQ(device.waits, (std::vector<Micros>{0}));
  EXPECT_EQ(Collect(), (KeyArrivals{{Key::Char('c'), false}}));
}

TEST_F(Pacing, AResizeDuringAWaitLaysTheWindowOutAgain) {
  terminal.wait_for_key(clock);  // the first paint
  ASSERT_EQ(device.clears, 1);
  device.resize_at(clock + 5'000, WindowSize{20, 80});
  device.key_at(clock + 7'000, Key::Char('a'));
  device.key_at(clock + 7'000, kKeyEsc);
  device.key_at(clock + 7'000, kKeyEnter);
  device.resize_at(clock + 9'000, WindowSize{25, 80});
  device.key_at(clock + 9'000, Key::Char('z'));
  // A sleep that does not paint on its own still lays out a changed window.
  terminal.sleep_until(clock + 6'000);
  EXPECT_EQ(device.clears, 2);
  EXPECT_EQ(device.notice,
            (std::vector<std::wstring>{L"9,27 needs 80 \u00d7 24, has 80 \u00d7 20", L"10,35 Esc leaves"}));
  // While the notice shows, only Esc is taken.
  terminal.sleep_until(clock + 2'000);
  EXPECT_EQ(Collect(), (KeyArrivals{{kKeyEsc, false}}));
  terminal.sleep_until(clock + 2'000);
  EXPECT_EQ(device.clears, 3);
  EXPECT_TRUE(device.notice.empty());
  EXPECT_EQ(Collect(), (KeyArrivals{{Key::Char('z'), false}}));
}

TEST_F(Pacing, SleepingUntilNeverBlocksUntilTheRunIsEnded) {
  device.key_at(clock + 1'000, Key::Char('a'));
  device.end_at(clock + 3'600'000'000);
  EXPECT_THROW(terminal.sleep_until(kNever), TerminationRequest);
  EXPECT_EQ(clock, 1'000'000 + 3'600'000'000);
  // Every wait was endless: a key does not end the sleep.
  ASSERT_EQ(device.waits.size(), 2u);
  for (Micros timeout : device.waits) EXPECT_GE(timeout, kNever / 2);
}

TEST_F(Pacing, SoftwareBlinkWakesTheWaitAtEveryToggle) {
  clock = 0;
  screen.set(1, 1, Cell{'X', 7, 1, true});
  terminal.wait_for_key(1'000'000);
  EXPECT_EQ(device.waits, (std::vector<Micros>{0, 250'000, 250'000, 250'000, 250'000}));
  EXPECT_EQ(device.frame_times, (std::vector<Micros>{0, 250'000, 500'000, 750'000, 1'000'000}));
}

TEST_F(Pacing, AFrameThatOnlyTogglesTheBlinkIsShownAsAToggle) {
  clock = 0;
  screen.set(1, 1, Cell{'X', 7, 1, true});
  screen.set(1, 2, Cell{'Y', 7, 1, false});
  terminal.wait_for_key(500'000);
  // The first frame draws the screen; each toggle after it only the
  // blinking cell, hidden then shown.
  EXPECT_EQ(device.frame_kinds, "FTT");
  EXPECT_EQ(device.toggle_runs, (std::vector<std::string>{"1,1: ", "1,1:X"}));
  // A change of the screen, even within the blink's timing, is a frame.
  clock = 750'000;
  screen.set(2, 1, Cell{'Z', 7, 1, false});
  terminal.wait_for_key(clock);
  EXPECT_EQ(device.frame_kinds, "FTTF");
  EXPECT_EQ(device.toggle_runs.size(), 2u);
}

TEST_F(Pacing, InputHeldUnfinishedWakesTheWaitToBeReadAgain) {
  terminal.wait_for_key(clock);
  device.held_until = clock + 25'000;
  device.waits.clear();
  terminal.wait_for_key(clock + 1'000'000);
  // Woken when the held input is due, then on to the deadline.
  EXPECT_EQ(device.waits, (std::vector<Micros>{0, 25'000, 975'000}));
}

TEST_F(Pacing, AShortSleepPaintsOnlyWhenItIsDue) {
  terminal.wait_for_key(clock);
  ASSERT_EQ(device.frame_times.size(), 1u);
  // Busy work right after a paint: a click of 1.7 ms does not paint.
  screen.set(2, 2, Cell{'a', 7, 0, false});
  terminal.sleep_until(clock + 1'700);
  EXPECT_EQ(device.frame_times.size(), 1u);
  // Once the busy paint interval has passed since the last paint, it does.
  clock += kBusyPaintInterval;
  terminal.sleep_until(clock + 1'700);
  EXPECT_EQ(device.frame_times.size(), 2u);
  // A key's result still to be shown is painted at once.
  device.key_at(clock, Key::Char('k'));
  clock += kInputCheckInterval;
  EXPECT_EQ(Collect().size(), 1u);
  screen.set(2, 3, Cell{'b', 7, 0, false});
  terminal.sleep_until(clock + 1'700);
  EXPECT_EQ(device.frame_times.size(), 3u);
}

TEST_F(Pacing, BusyWorkReadsAndPaintsAtTheirIntervals) {
  terminal.wait_for_key(clock);
  device.waits.clear();
  device.frame_times.clear();
  // 40 ms of steps 100 us apart, the screen changing at every step.
  for (int step = 0; step < 400; ++step) {
    screen.set(3, 1 + step % 80, Cell{static_cast<std::uint8_t>('a' + step % 26), 7, 0, false});
    Collect();
    clock += 100;
  }
  // Read at every whole millisecond after the wait's own look at 0.
  EXPECT_EQ(device.waits.size(), 39u);
  for (Micros timeout : device.waits) EXPECT_EQ(timeout, 0);
  EXPECT_EQ(device.frame_times, (std::vector<Micros>{1'016'000, 1'032'000}));
}

TEST_F(Pacing, OutputIsKeptUntilTheDeviceIsGivenBack) {
  terminal.set_console_streams(true, true);
  EXPECT_TRUE(terminal.write_stdout("kept\n"));
  EXPECT_EQ(terminal.written, "");
  struct Plain : FakeDevice {
    using FakeDevice::FakeDevice;
    bool draws() const override { return false; }
  } given_back(clock);
  terminal.use_device(given_back);
  terminal.release_kept_stdout();
  EXPECT_EQ(terminal.written, "kept\n");
  EXPECT_TRUE(terminal.write_stdout("at once\n"));
  EXPECT_EQ(terminal.written, "kept\nat once\n");
  // Nothing is drawn any more; a key typed is still read.
  given_back.key_at(clock + 500, Key::Char('y'));
  terminal.wait_for_key(clock + 1'000'000);
  EXPECT_TRUE(given_back.frame_times.empty());
  EXPECT_EQ(given_back.clears, 0);
  EXPECT_EQ(Collect(), (KeyArrivals{{Key::Char('y'), false}}));
  terminal.discard_keys();
  EXPECT_EQ(given_back.discards, 1);
}

}  // namespace
}  // namespace kestrilon
