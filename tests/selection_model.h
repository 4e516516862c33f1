// What the arrow keys and typed keys do to the selection, written down a
// second time, as plain rules over entry numbers, to hold the program
// against: SelectionModel. And ProgramRun, which runs the program on the
// fake host with one key pressed each time it waits for the user, and takes a
// Snapshot every time it comes to rest.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "control/program.h"
#include "fake_host.h"
#include "grid_expectation.h"

namespace kestrilon::testing {

inline constexpr double kStepToneHz = 1854;
inline constexpr int kTitleCells = 12;


inline bool IsArrow(Key key) { return key == kKeyDown || key == kKeyUp || key == kKeyLeft || key == kKeyRight; }

// Texts and keys for failure messages: control and upper-half characters as <code>.
inline std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char ch : text)
    out += ch >= 32 && ch < 127 ? std::string(1, static_cast<char>(ch)) : "<" + std::to_string(ch) + ">";
  return out;
}

inline std::string KeyName(Key key) {
  if (key == kKeyDown) return "Down";
  if (key == kKeyUp) return "Up";
  if (key == kKeyLeft) return "Left";
  if (key == kKeyRight) return "Right";
  return Printable(key.text());
}

// ---------------------------------------------------------------------------
// The model. Entries are numbered 1 to n; the selection is an entry number.
//  - Down goes to the next entry and Up to the previous one, in entry order,
//    stopping at the last entry and at entry 1. Crossing from the bottom of a
//    column (its 12th entry) into the next column, either way, sounds two
//    tones; every other press sounds one, also when nothing moves.
//  - Left goes 12 entries back unless the selection is in the first column;
//    Right goes 12 entries on if that entry exists. One tone each, always.
//  - Any other key is a search key. A key whose first code is above 90
//    becomes the single character 32 lower. The search text takes the key on
//    its end unless the text is that very key. The first entry after the
//    selected one whose stored title begins with the search text is the
//    match; the highlight walks to it one entry at a time, each step
//    sounding as a Down does. Without a match it walks to the last entry,
//    sounds one more tone there, and the selection goes back to entry 1 with
//    an empty search text. With the last entry (or no later entry) selected
//    it goes back to entry 1 at once, without a tone.
//  - Stored titles: a title shorter than 12 characters is filled with blanks
//    to 12; an empty one stays empty and shows nothing.
class SelectionModel {
 public:
  struct Result {
    int tones = 0;
    bool search_failed = false;
  };

  explicit SelectionModel(const std::vector<std::string>& titles) : titles_(titles) {
    for (std::string& title : titles_)
      if (!title.empty() && title.size() < kTitleCells) title.append(kTitleCells - title.size(), ' ');
  }

  int entry_count() const { return static_cast<int>(titles_.size()); }
  int selected() const { return selected_; }
  const std::string& search_text() const { return search_text_; }
  // The stored title of entry i; entries beyond the menu have none.
  std::string title(int entry) const { return entry <= entry_count() ? titles_[entry - 1] : std::string(); }
  // The key text that the search takes, once upper-cased.
  static std::string SearchKey(Key key) {
    std::string text = key.text();
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first > 90) text = std::string(1, static_cast<char>(first - 32));
    return text;
  }

  Result Press(Key key) {
    if (key == kKeyDown) return {Down()};
    if (key == kKeyUp) return {Up()};
    if (key == kKeyLeft) {
      if (selected_ > 12) selected_ -= 12;
      return {1};
    }
    if (key == kKeyRight) {
      if (selected_ + 12 <= entry_count()) selected_ += 12;
      return {1};
    }
    return Search(key);
  }

 private:
  // The tones of one Down, which also moves the selection.
  int Down() {
    if (selected_ >= entry_count()) return 1;
    const bool crosses = selected_ % 12 == 0;
    ++selected_;
    return crosses ? 2 : 1;
  }
  int Up() {
    if (selected_ == 1) return 1;
    const bool crosses = selected_ % 12 == 1;
    --selected_;
    return crosses ? 2 : 1;
  }

  Result Search(Key key) {
    const std::string typed = SearchKey(key);
    if (search_text_ != typed) search_text_ += typed;
    Result result;
    int match = 0;
    for (int entry = selected_ + 1; entry <= entry_count() && match == 0; ++entry)
      if (title(entry).substr(0, search_text_.size()) == search_text_) match = entry;
    if (match != 0) {
      while (selected_ < match) result.tones += Down();
      return result;
    }
    if (selected_ < entry_count()) {
      while (selected_ < entry_count()) result.tones += Down();
      result.tones += 1;  // the step on the last entry, which goes nowhere
    }
    selected_ = 1;
    search_text_.clear();
    result.search_failed = true;
    return result;
  }

  std::vector<std::string> titles_;
  int selected_ = 1;
  std::string search_text_;
};

// The cells that a title may take: its first 12 cells from its position.
inline bool InTitleCells(int entry, int row, int col) {
  return row == TitleRow(entry) && col >= TitleCol(entry) && col < TitleCol(entry) + kTitleCells;
}

inline bool IsNormalCell(const Cell& cell) { return cell.fg == 0 && cell.bg == 7 && !cell.blink; }

// ---------------------------------------------------------------------------
// Running the program and reading it back.

struct Snapshot {
  Selection selection;
  std::string search_text;
  bool wrap_flag = false;
  long idle_polls = 0;
  int step_tones = 0;  // step tones sounded since the program started
  PrintState print;
  TextScreen screen;
};

class ProgramRun {
 public:
  explicit ProgramRun(const std::vector<std::string>& menu_lines) : program(host) {
    host.write_file("MENU.DAT", MenuFile(menu_lines));
    host.stop_when_idle = true;
  }

  // Called at every step with the number of keys taken so far.
  std::function<void(std::size_t keys_taken)> each_step;

  // Presses the keys one at a time, each when the program next waits for the
  // user with nothing else to do, and calls at_rest(k, snapshot) whenever it
  // has come to rest after k keys: k = 0 before the first key, up to
  // keys.size() after the last, when the run ends at the next wait.
  void Play(const std::vector<Key>& keys, const std::function<void(std::size_t, const Snapshot&)>& at_rest) {
    for (const Key& key : keys) host.press_when_idle(key);
    long rests = 0;
    host.on_step = [&](long) {
      // The first step after a wait for the user: the key pressed then has
      // not been taken yet, and everything before it is done.
      if (host.idle_waits() != rests) {
        rests = host.idle_waits();
        at_rest(static_cast<std::size_t>(rests - 1), Take());
      }
      if (each_step) each_step(static_cast<std::size_t>(rests));
    };
    bool ended = false;
    try {
      program.Run();
      ended = true;
    } catch (const ScriptExhausted&) {
    }
    host.on_step = nullptr;
    EXPECT_FALSE(ended) << "the program ended instead of waiting for the next key";
    // The wait after the last key ends the run before another step.
    EXPECT_EQ(host.idle_waits(), static_cast<long>(keys.size()) + 1) << "the program did not wait once per key";
    at_rest(keys.size(), Take());
  }

  std::vector<Snapshot> Play(const std::vector<Key>& keys) {
    std::vector<Snapshot> rests;
    Play(keys, [&](std::size_t, const Snapshot& snapshot) { rests.push_back(snapshot); });
    return rests;
  }

  ProgramState& state() { return program.machine().state; }

  int StepTones() {
    for (; tones_counted_ < host.tones.size(); ++tones_counted_) step_tones_ += host.tones[tones_counted_].frequency_hz == kStepToneHz;
    return step_tones_;
  }

  FakeHost host;
  Program program;

 private:
  Snapshot Take() {
    const Machine& m = program.machine();
    return Snapshot{m.state.selection, m.state.SearchText, m.state.WrapFlag, m.state.IdlePolls, StepTones(), m.print,
                    m.screen};
  }

  std::size_t tones_counted_ = 0;
  int step_tones_ = 0;
};

// Keys that take the selection from entry 1 to `entry` (which must exist):
// Right along row 3, then Down.
inline std::vector<Key> KeysTo(int entry) {
  std::vector<Key> keys((entry - 1) / 12, kKeyRight);
  keys.insert(keys.end(), (entry - 1) % 12, kKeyDown);
  return keys;
}

}  // namespace kestrilon::testing
