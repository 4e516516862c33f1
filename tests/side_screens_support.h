// What the help screen and blanker tests share: a run of the whole program
// against the fake host that watches it step by step (each start's finished
// menu screen, each restart, each help screen), cues that press a key (or
// do something, or stop the run) when the program reaches a given point,
// and the expected screens written out cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "control/program.h"
#include "fake_host.h"
#include "grid_expectation.h"
#include "program_fixture.h"
#include "side_screens/screen_blanker.h"

namespace kestrilon::testing {

// Thrown from a cue to end a run at a chosen point.
struct StopRun {};

inline constexpr Cell kHelpBlank{' ', 0, 2, false};
inline constexpr Cell kDarkBlank{' ', 14, 0, false};
inline constexpr double kChirpHz[3] = {300, 425, 550};
inline constexpr Micros kChirpToneMicros = 54945;  // one clock tick
inline constexpr double kStepToneHz = 1854, kClickHz = 854;

// --- Expected screens ---

inline TextScreen Filled(Cell cell) {
  TextScreen screen;
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) screen.set(row, col, cell);
  return screen;
}

inline void Paint(TextScreen& screen, int row, int col, std::string_view text, int fg, int bg, bool blink = false) {
  for (char ch : text)
    screen.set(row, col++, Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(fg),
                                static_cast<std::uint8_t>(bg), blink});
}

// "Entry 7" as the grid stores it: filled with blanks to 12 characters.
inline std::string GridTitle(int entry) {
  std::string title = "Entry " + std::to_string(entry);
  title.resize(12, ' ');
  return title;
}

// An entry's title as a navigation handler reprints it: black on light grey,
// or blinking yellow on black.
inline void PaintTitle(TextScreen& screen, int entry, bool highlighted) {
  if (highlighted)
    Paint(screen, TitleRow(entry), TitleCol(entry), GridTitle(entry), 14, 0, true);
  else
    Paint(screen, TitleRow(entry), TitleCol(entry), GridTitle(entry), 0, 7);
}

inline bool IsDark(const TextScreen& screen) {
  for (const Cell& cell : screen.cells())
    if (cell != kDarkBlank) return false;
  return true;
}

// "" when the screens agree; otherwise the first differing cells.
inline std::string Differences(const TextScreen& shown, const TextScreen& expected) {
  std::string report;
  int listed = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const Cell& got = shown.at(row, col);
      const Cell& want = expected.at(row, col);
      if (got == want) continue;
      if (++listed > 8) return report + "...\n";
      auto describe = [](const Cell& cell) {
        return std::to_string(cell.ch) + " " + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) +
               (cell.blink ? " blink" : "");
      };
      report += "(" + std::to_string(row) + "," + std::to_string(col) + "): " + describe(got) + ", expected " +
                describe(want) + "\n";
    }
  return report;
}

inline std::vector<double> Frequencies(const std::vector<ToneRecord>& tones, std::size_t from, std::size_t to) {
  std::vector<double> frequencies;
  for (std::size_t i = from; i < to && i < tones.size(); ++i) frequencies.push_back(tones[i].frequency_hz);
  return frequencies;
}

inline int CountTones(const std::vector<ToneRecord>& tones, double frequency_hz, std::size_t from = 0) {
  int count = 0;
  for (std::size_t i = from; i < tones.size(); ++i) count += tones[i].frequency_hz == frequency_hz;
  return count;
}

// `chirps` chirps from tones[first] on: 300, 425 and 550 Hz, each one tick
// long and starting as the one before ends.
inline void ExpectChirps(const std::vector<ToneRecord>& tones, std::size_t first, int chirps) {
  const std::size_t count = 3 * static_cast<std::size_t>(chirps);
  ASSERT_GE(tones.size(), first + count);
  for (std::size_t i = 0; i < count; ++i) {
    const ToneRecord& tone = tones[first + i];
    EXPECT_EQ(tone.frequency_hz, kChirpHz[i % 3]) << "tone " << i;
    EXPECT_EQ(tone.length, kChirpToneMicros) << "tone " << i;
    if (i > 0) {
      EXPECT_EQ(tone.start, tones[first + i - 1].start + kChirpToneMicros) << "tone " << i;
    }
  }
}

// The files in the host's directory besides the menu file.
inline int FilesWritten(const FakeHost& host) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(host.directory()))
    count += entry.path().filename() != "MENU.DAT";
  return count;
}

// --- A watched run ---

// Where the run stood at a moment.
struct Mark {
  long step = 0;
  std::size_t tones = 0;
  long idle_waits = 0;
  Micros now = 0;
};

class Session {
 public:
  explicit Session(const std::vector<std::string>& menu_lines) : program(host) {
    host.write_file("MENU.DAT", MenuFile(menu_lines));
    host.on_step = [this](long step) { OnStep(step); };
  }

  // The program waits for a key that the script does not give.
  void RunToTheLastWait() { EXPECT_THROW(program.Run(), ScriptExhausted); }
  // A Stop cue ends the run.
  void RunToStop() { EXPECT_THROW(program.Run(), StopRun); }

  // Each cue is given once, at the first step at which its condition holds
  // (checked before the step collects its keys), in the order added when
  // several hold at once. A pressed key arrives at that step.
  void Press(Key key, std::function<bool()> when) {
    cues_.push_back({std::move(when), [this, key](long step) { host.press_at_step(key, step); }});
  }
  void Do(std::function<void()> action, std::function<bool()> when) {
    cues_.push_back({std::move(when), [action = std::move(action)](long) { action(); }});
  }
  void Stop(std::function<bool()> when) {
    cues_.push_back({std::move(when), [](long) { throw StopRun{}; }});
  }
  bool all_cues_given() const {
    for (const Cue& cue : cues_)
      if (!cue.given) return false;
    return true;
  }

  Machine& m() { return program.machine(); }
  ProgramState& state() { return program.machine().state; }

  // --- Points of the run, for cues ---

  // The key loop of start n (from 0) is polling, the menu screen finished.
  bool MenuReady(std::size_t start) const { return !starting_ && starts.size() == start + 1; }

  // The help screen has cleared, chirped and written `rows` of its lines.
  bool HelpRowsWritten(int rows) {
    const PrintState& print = m().print;
    return in_help_ && host.tones.size() >= helps.back().entered.tones + 3 && print.row == rows + 1 &&
           print.col == 1 && print.fg == 0 && print.bg == 2;
  }
  bool HelpShown() { return HelpRowsWritten(16); }

  bool Blanking() { return state().IdlePolls >= kIdleLimitPolls; }
  // Chirps (their 300 Hz tones) since the current start began.
  int ChirpsThisStart() const { return CountTones(host.tones, kChirpHz[0], start_tones_); }
  // Pass `pass` (1 or 2) has written box rows 10 to 12 and not yet row 13.
  bool BoxHalfDrawn(int pass) { return Blanking() && PrintAt(12, 66, 15, 4) && ChirpsThisStart() == 3 * pass; }
  // Pass `pass` has written its four rows and pauses.
  bool InBlankPause(int pass) { return Blanking() && PrintAt(14, 66, 15, 4) && ChirpsThisStart() == 3 * pass; }
  // Pass `pass` is about to clear the screen: colours 14 on 0, box still up.
  bool AboutToClear(int pass) {
    return Blanking() && m().print.fg == 14 && m().print.bg == 0 && m().screen.at(12, 17).bg == 4 &&
           ChirpsThisStart() == 3 * pass;
  }
  // Pass `pass` has cleared the screen (before the second pass sets its
  // colours, its chirps sound over the black the first one left).
  bool DarkAfter(int pass) {
    return Blanking() && m().print.fg == 14 && m().print.bg == 0 && ChirpsThisStart() == 3 * pass &&
           IsDark(m().screen);
  }

  // --- What the watch recorded ---

  struct Start {
    Mark ready;       // the first poll step of its key loop
    TextScreen menu;  // the screen then
  };
  struct Help {
    Mark entered;         // the first step of the help screen
    TextScreen under;     // what it replaced
    Selection selection;  // as the interrupted work left it
  };
  std::vector<Start> starts;
  std::vector<Mark> restarts;  // the first step after each restart
  std::vector<Help> helps;

  FakeHost host;
  Program program;

 private:
  struct Cue {
    std::function<bool()> when;
    std::function<void(long)> give;
    bool given = false;
  };

  Mark Now(long step) { return Mark{step, host.tones.size(), host.idle_waits(), host.now()}; }
  bool PrintAt(int row, int col, int fg, int bg) {
    const PrintState& print = m().print;
    return print.row == row && print.col == col && print.fg == fg && print.bg == bg;
  }

  void OnStep(long step) {
    const ProgramState& s = program.machine().state;
    // A start runs with no selection until its first highlight; its key
    // loop has polled once when IdlePolls is 1.
    if (s.selection.SelIndex == 0) {
      if (!starting_) {
        starting_ = true;
        start_tones_ = host.tones.size();
        if (!starts.empty()) restarts.push_back(Now(step));
      }
    } else if (starting_ && s.IdlePolls >= 1) {
      starting_ = false;
      starts.push_back(Start{Now(step), host.screen()});
    }
    if (s.events.help_active && !in_help_) helps.push_back(Help{Now(step), host.screen(), s.selection});
    in_help_ = s.events.help_active;
    for (Cue& cue : cues_) {
      if (cue.given || !cue.when()) continue;
      cue.given = true;
      cue.give(step);
    }
  }

  std::vector<Cue> cues_;
  bool starting_ = false;
  bool in_help_ = false;
  std::size_t start_tones_ = 0;
};

}  // namespace kestrilon::testing
