// Typed keys: the upper-casing, the growing search text, the walk down to
// the match with its tones, the failure's run to the last entry and jump back
// to entry 1, the idle count; and a long random comparison of arrows and
// typed keys with the model of the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "selection_model.h"

namespace kestrilon::testing {
namespace {

const Key kF2 = Key::Extended(scan::kF2);

Key Typed(char ch) { return Key::Char(static_cast<std::uint8_t>(ch)); }

// One key of a script and what it must leave.
struct Press {
  Key key;
  int selected;
  std::string search_text;
  int tones;  // the step tones of this key
};

struct Script {
  std::string name;
  std::vector<std::string> menu;
  std::vector<Press> presses;
};

// The empty places of a title list filled with "x", a title that none of
// the keys below looks for.
std::vector<std::string> Fill(std::vector<std::string> titles) {
  for (std::string& title : titles)
    if (title.empty()) title = "x";
  return titles;
}

std::vector<Script> SearchExamples() {
  std::vector<Script> scripts = {
      {"WORD at 5 and WORKS at 9",
       {"Alpha", "Bravo", "Charlie", "Delta", "WORD", "Echo", "Foxtrot", "Golf", "WORKS", "Hotel"},
       {{Typed('W'), 5, "W", 4}, {Typed('O'), 9, "WO", 4}, {Typed('R'), 1, "", 2}}},
      {"A at 3, 7 and 10 from entry 5",
       Fill({"", "", "Apple", "", "", "", "Apricot", "", "", "Avocado", ""}),
       {{kKeyDown, 2, "", 1},
        {kKeyDown, 3, "", 1},
        {kKeyDown, 4, "", 1},
        {kKeyDown, 5, "", 1},
        {Typed('A'), 7, "A", 2},
        {Typed('A'), 10, "A", 3},
        {Typed('A'), 1, "", 2},  // on to entry 11, one more tone there, back to 1
        {Typed('A'), 3, "A", 2}}},
      {"a lower-case a finds A only",
       {"x", "apple", "Apple"},
       {{Typed('a'), 3, "A", 2}, {Typed('a'), 1, "", 0}}},
      {"no title begins with A",
       {"x", "apple", "avocado"},
       {{Typed('a'), 1, "", 3}}},
      {"Backspace and Tab are appended",
       {"x", "B", "B\bone", "B\b\ttwo"},
       {{Typed('B'), 2, "B", 1},
        {kKeyBackspace, 3, "B\b", 1},
        {kKeyTab, 4, "B\b\t", 1},
        {kKeyUp, 3, "B\b\t", 1},
        {kKeyTab, 1, "", 2}}},  // "B\b\t\t": on to 4, one more tone, back to 1
      {"Tab without a tab in any title", {"x", "y", "z"}, {{kKeyTab, 1, "", 3}}},
      {"an extended key finds nothing, not even its scan code's character",
       {"x", "<F2", "y", "z"},
       {{kF2, 1, "", 4}}},
      {"a blank after a short title matches its filling",
       {"x", "GOLF", "GO", "GO", "GOLF"},
       {{Typed('G'), 2, "G", 1}, {Typed('O'), 3, "GO", 1}, {Typed(' '), 4, "GO ", 1}, {Typed(' '), 1, "", 2}}},
      {"entry 1 is never found",
       {"Alpha", "Bravo", "Alps"},
       {{Typed('A'), 3, "A", 2}, {Typed('A'), 1, "", 0}, {Typed('A'), 3, "A", 2}}},
      {"a match across a column boundary",
       Fill({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "Zulu", "", "", "", "", ""}),
       {{Typed('z'), 15, "Z", 15}}},  // 14 steps, the one from 12 to 13 with two tones
      {"no entry", {}, {{Typed('A'), 1, "", 0}, {kF2, 1, "", 0}}},
      {"a single entry", {"Alpha"}, {{Typed('A'), 1, "", 0}, {Typed('x'), 1, "", 0}}},
  };
  // Titles compared whole, beyond the 12 characters the screen shows: the
  // text is built one key at a time on entry 2, going back up after each,
  // and only its 13th character tells the two titles apart.
  Script whole = {"titles longer than 12 compared whole", {"x", "ABCDEFGHIJKLX", "ABCDEFGHIJKLM"}, {}};
  const std::string common = "ABCDEFGHIJKL";
  for (std::size_t i = 0; i < common.size(); ++i) {
    whole.presses.push_back({Typed(common[i]), 2, common.substr(0, i + 1), 1});
    whole.presses.push_back({kKeyUp, 1, common.substr(0, i + 1), 1});
  }
  whole.presses.push_back({Typed('M'), 3, common + "M", 2});
  scripts.push_back(whole);
  return scripts;
}

TEST(QuickSearch, WorkedExamples) {
  for (const Script& script : SearchExamples()) {
    SCOPED_TRACE(script.name);
    std::vector<Key> keys;
    for (const Press& press : script.presses) keys.push_back(press.key);
    ProgramRun run(script.menu);
    const std::vector<Snapshot> rests = run.Play(keys);
    ASSERT_EQ(rests.size(), keys.size() + 1);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const Press& press = script.presses[k];
      SCOPED_TRACE("key " + std::to_string(k + 1) + ": " + KeyName(press.key));
      const Snapshot& after = rests[k + 1];
      EXPECT_EQ(after.selection.SelIndex, press.selected);
      EXPECT_EQ(after.selection.SelRow, TitleRow(press.selected));
      EXPECT_EQ(after.selection.SelCol, TitleCol(press.selected));
      EXPECT_EQ(Printable(after.search_text), Printable(press.search_text));
      EXPECT_EQ(after.step_tones - rests[k].step_tones, press.tones);
      EXPECT_FALSE(after.wrap_flag);
      if (!script.menu.empty()) {
        EXPECT_TRUE(IsHighlightCell(after.screen.at(TitleRow(press.selected), TitleCol(press.selected))));
      }
    }
  }
}

// The upper-casing, range by range: a key of the first code of a range is
// searched for as the first code of its target range, and so on.
TEST(QuickSearch, KeysAboveNinetyAreSearchedForThirtyTwoCodesLower) {
  const struct {
    int from, to, becomes;
  } kRanges[] = {
      {1, 90, 1},      // unchanged: controls, blank, digits, punctuation, A to Z
      {91, 96, 59},    // [ \ ] ^ _ ` become ; < = > ? @
      {97, 122, 65},   // a to z become A to Z
      {123, 127, 91},  // { | } ~ and 127 become [ \ ] ^ _
      {128, 255, 96},  // the upper half moves down by 32
  };
  // Keys that cannot show a match: a title never begins with a line feed
  // (it belongs to the line end before it) or holds a Ctrl-Z (the end of the
  // file); Enter and Esc never reach the search.
  const std::set<int> kUntestable = {10, 13, 26, 27};
  struct Case {
    int key, searched;
  };
  std::vector<std::vector<Case>> batches;  // each batch: distinct searched codes, at most 59
  for (const auto& range : kRanges)
    for (int code = range.from; code <= range.to; ++code) {
      if (kUntestable.count(code) != 0) continue;
      const Case c{code, range.becomes + (code - range.from)};
      bool placed = false;
      for (auto& batch : batches) {
        bool clash = batch.size() >= 59;
        for (const Case& other : batch) clash |= other.searched == c.searched;
        if (!clash) {
          batch.push_back(c);
          placed = true;
          break;
        }
      }
      if (!placed) batches.push_back({c});
    }
  int checked = 0;
  for (const auto& batch : batches) {
    // Entry 1 and then one title per searched code; each key is followed by
    // F2, whose failed search brings back entry 1 and an empty search text.
    std::vector<std::string> menu = {"#"};
    std::vector<Key> keys;
    for (const Case& c : batch) {
      menu.push_back(std::string(1, static_cast<char>(c.searched)) + "~");
      keys.push_back(Key::Char(static_cast<std::uint8_t>(c.key)));
      keys.push_back(kF2);
    }
    ProgramRun run(menu);
    const std::vector<Snapshot> rests = run.Play(keys);
    ASSERT_EQ(rests.size(), keys.size() + 1);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      SCOPED_TRACE("key code " + std::to_string(batch[i].key));
      EXPECT_EQ(rests[2 * i + 1].selection.SelIndex, static_cast<int>(i) + 2);
      EXPECT_EQ(rests[2 * i + 1].search_text, std::string(1, static_cast<char>(batch[i].searched)));
      EXPECT_EQ(rests[2 * i + 2].selection.SelIndex, 1);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 255 - static_cast<int>(kUntestable.size()));
}

// A failed search walks from the selected entry s down to the last one,
// sounding every step (two tones where it crosses into the next column),
// makes one more call there that moves nothing but sounds one tone, then
// jumps back to entry 1 without a tone.
TEST(QuickSearch, AFailedSearchRunsToTheLastEntryThenJumpsBackSilently) {
  const struct {
    int entries, from, tones;
  } kCases[] = {
      {12, 1, 12}, {24, 1, 25}, {36, 1, 38}, {48, 1, 51}, {60, 1, 64},
      {24, 10, 16}, {60, 50, 11}, {60, 59, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, from entry " + std::to_string(c.from));
    ProgramRun run(NumberedMenu(c.entries));  // "Entry 1" ...: nothing begins with Q
    std::vector<Key> keys = KeysTo(c.from);
    keys.push_back(Typed('Q'));
    // Every entry that comes to show highlighted during the search, in
    // order, and the step tones sounded by the time entry 1 does.
    std::vector<int> walk;
    int tones_at_entry_1 = -1;
    std::vector<bool> shown;  // which entries showed highlighted at the last step
    run.each_step = [&](std::size_t keys_taken) {
      if (keys_taken != keys.size()) return;
      const bool first = shown.empty();
      shown.resize(c.entries + 1);
      for (int entry = 1; entry <= c.entries; ++entry) {
        const bool now = IsHighlightCell(run.host.screen().at(TitleRow(entry), TitleCol(entry)));
        if (now && !shown[entry] && !first) {
          walk.push_back(entry);
          if (entry == 1) tones_at_entry_1 = run.StepTones();
        }
        shown[entry] = now;
      }
    };
    const std::vector<Snapshot> rests = run.Play(keys);
    ASSERT_EQ(rests.size(), keys.size() + 1);
    const Snapshot& before = rests[rests.size() - 2];
    const Snapshot& after = rests.back();
    ASSERT_EQ(before.selection.SelIndex, c.from);
    EXPECT_EQ(after.step_tones - before.step_tones, c.tones);
    EXPECT_EQ(tones_at_entry_1, after.step_tones);
    std::vector<int> expected_walk;
    for (int entry = c.from + 1; entry <= c.entries; ++entry) expected_walk.push_back(entry);
    expected_walk.push_back(1);
    EXPECT_EQ(walk, expected_walk);
    EXPECT_EQ(after.selection.SelIndex, 1);
    EXPECT_EQ(after.search_text, "");
    EXPECT_TRUE(IsNormalCell(after.screen.at(TitleRow(c.entries), TitleCol(c.entries))));
  }
}

// An arrow pressed while a failing search walks is held through the walk and
// the jump back, and moves from entry 1 once the key loop has it again.
TEST(QuickSearch, AnArrowDuringAFailingSearchMovesFromEntryOneAfterwards) {
  ProgramRun run(NumberedMenu(8));
  bool pressed = false;
  run.each_step = [&](std::size_t keys_taken) {
    if (keys_taken == 1 && !pressed && run.state().selection.SelIndex == 4) {
      run.host.press_at_step(kKeyDown, run.host.steps());
      pressed = true;
    }
  };
  const std::vector<Snapshot> rests = run.Play({Typed('Q')});
  ASSERT_TRUE(pressed);
  EXPECT_EQ(rests.back().selection.SelIndex, 2);
  EXPECT_EQ(rests.back().search_text, "");
  EXPECT_EQ(rests.back().step_tones - rests.front().step_tones, 8 + 1);  // the walk to 8 and on it, then Down
  EXPECT_TRUE(IsHighlightCell(rests.back().screen.at(TitleRow(2), TitleCol(2))));
  EXPECT_TRUE(IsNormalCell(rests.back().screen.at(TitleRow(1), TitleCol(1))));
  EXPECT_TRUE(IsNormalCell(rests.back().screen.at(TitleRow(8), TitleCol(8))));
}

// The idle count goes on across a match and starts again after a failure.
// The key comes after 20 seconds of idle polling, so the count is well above
// anything a reset could leave.
TEST(QuickSearch, AMatchKeepsTheIdleCountAndAFailureStartsItAgain) {
  const struct {
    char key;
    bool found;
  } kCases[] = {{'B', true}, {'Z', false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    FakeHost host;
    host.write_file("MENU.DAT", MenuFile({"Alpha", "Bravo", "Charlie"}));
    host.stop_when_idle = true;
    host.press_at(Typed(c.key), 21'000'000);
    Program program(host);
    const ProgramState& state = program.machine().state;
    long before = -1;
    host.on_step = [&](long) {
      if (before < 0 && host.idle_waits() == 1) before = state.IdlePolls;  // the key has arrived
    };
    EXPECT_THROW(program.Run(), ScriptExhausted);
    ASSERT_GT(before, 100'000);
    EXPECT_EQ(state.SearchText.empty(), !c.found);
    // The polls since the top of the loop: after a match, the poll that
    // returned the key and the empty one after it; after a failure, only
    // that empty one.
    EXPECT_EQ(state.IdlePolls, c.found ? before + 2 : 1);
  }
}

// ---------------------------------------------------------------------------
// Long random runs compared with the model, key by key.

struct RandomCase {
  unsigned seed;
  int entries;  // -1: chosen by the seed
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << "seed " << c.seed << ", " << c.entries << " entries"; }

class QuickSearchRandom : public ::testing::TestWithParam<RandomCase> {};

// Titles: often one of a few shared beginnings (so that longer search texts
// find something), then any characters except the comma that would end the
// title, NUL (dropped by the reader), CR and Ctrl-Z (the ends of a line and
// of the file) and LF (taken into the line end before it, or making the CR
// after it part of the text).
std::vector<std::string> RandomMenu(std::mt19937& rng, int entries) {
  static const char* const kBeginnings[] = {"W", "WO", "WOR", "WORD", "A", "AB", "ABC", "Ab", "a", "B ", "Z", ":", "[", "{", "`"};
  auto roll = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng); };
  std::vector<std::string> titles;
  for (int i = 0; i < entries; ++i) {
    std::string title;
    if (roll(7) != 0) {
      if (roll(3) != 0) title = kBeginnings[roll(static_cast<int>(std::size(kBeginnings)))];
      const int length = roll(4) == 0 ? 12 : 1 + roll(18);
      while (static_cast<int>(title.size()) < length) {
        const int code = roll(3) == 0 ? 'A' + roll(4) : 1 + roll(255);
        if (code != 10 && code != 13 && code != 26 && code != ',') title += static_cast<char>(code);
      }
    }
    titles.push_back(title);
  }
  return titles;
}

// A key whose upper-cased form is `code`, if there is one.
std::optional<Key> KeyTypingAs(std::mt19937& rng, unsigned char code) {
  std::vector<int> keys;
  if (code <= 90) keys.push_back(code);
  if (code + 32 <= 255 && code + 32 > 90) keys.push_back(code + 32);
  std::erase_if(keys, [](int key) { return key == 13 || key == 27; });
  if (keys.empty()) return std::nullopt;
  return Key::Char(static_cast<std::uint8_t>(keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)]));
}

// The next key: arrows, keys that carry the search on towards some later
// title, random characters and extended keys (other than F1 and the arrows).
Key RandomKey(std::mt19937& rng, const SelectionModel& model, const std::optional<Key>& last_typed) {
  static const Key kArrows[] = {kKeyDown, kKeyUp, kKeyLeft, kKeyRight};
  static const std::uint8_t kExtendedScans[] = {scan::kF2, scan::kF10, scan::kHome, scan::kEnd, scan::kPageUp,
                                                scan::kDelete, scan::kCtrlLeft, scan::kF12};
  const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
  if (roll < 40) return kArrows[std::uniform_int_distribution<int>(0, 3)(rng)];
  const std::string& text = model.search_text();
  if (roll < 65) {
    // The next character of a later title that goes on from the search text.
    std::vector<std::string> later;
    for (int entry = model.selected() + 1; entry <= model.entry_count(); ++entry) {
      const std::string title = model.title(entry);
      if (title.size() > text.size() && title.substr(0, text.size()) == text) later.push_back(title);
    }
    if (!later.empty()) {
      const std::string& title = later[std::uniform_int_distribution<std::size_t>(0, later.size() - 1)(rng)];
      if (auto key = KeyTypingAs(rng, static_cast<unsigned char>(title[text.size()]))) return *key;
    }
  }
  if (roll < 75 && model.entry_count() > 0) {
    // The first character of any title.
    const std::string title = model.title(std::uniform_int_distribution<int>(1, model.entry_count())(rng));
    if (!title.empty())
      if (auto key = KeyTypingAs(rng, static_cast<unsigned char>(title[0]))) return *key;
  }
  if (roll < 80 && last_typed) return *last_typed;
  if (roll < 85) return Key::Extended(kExtendedScans[std::uniform_int_distribution<int>(0, 7)(rng)]);
  for (;;) {
    const int code = std::uniform_int_distribution<int>(1, 255)(rng);
    if (code != 13 && code != 27) return Key::Char(static_cast<std::uint8_t>(code));
  }
}

struct Expected {
  int selected;
  std::string search_text;
  int tones;
  bool search_failed;
};

TEST_P(QuickSearchRandom, ArrowsAndTypedKeysFollowTheModel) {
  constexpr int kKeys = 2000;
  std::mt19937 rng(GetParam().seed);
  const int entries = GetParam().entries >= 0 ? GetParam().entries : std::uniform_int_distribution<int>(0, 60)(rng);
  const std::vector<std::string> titles = RandomMenu(rng, entries);

  // The keys and, from the model, what each must leave.
  SelectionModel model(titles);
  std::vector<Key> keys;
  std::vector<Expected> expected = {{1, "", 0, false}};
  std::optional<Key> last_typed;
  for (int k = 0; k < kKeys; ++k) {
    const Key key = RandomKey(rng, model, last_typed);
    if (!IsArrow(key)) last_typed = key;
    const SelectionModel::Result result = model.Press(key);
    keys.push_back(key);
    expected.push_back({model.selected(), model.search_text(), result.tones, result.search_failed});
  }
  SelectionModel shown(titles);  // for the titles as stored

  ProgramRun run(titles);
  Snapshot first, previous;
  bool failed = false;
  int matches = 0, failures = 0, moves = 0;
  std::size_t longest = 0;
  run.Play(keys, [&](std::size_t k, const Snapshot& now) {
    if (failed) return;
    const Expected& want = expected[k];
    auto context = [&] {
      std::string text = "after key " + std::to_string(k) + " of a menu of " + std::to_string(entries) + "; keys:";
      for (std::size_t i = k > 8 ? k - 8 : 0; i < k; ++i) text += " " + KeyName(keys[i]);
      return text;
    };
    SCOPED_TRACE(context());
    const int sel = want.selected;
    EXPECT_EQ(now.selection.SelIndex, sel);
    EXPECT_EQ(now.selection.SelRow, TitleRow(sel));
    EXPECT_EQ(now.selection.SelCol, TitleCol(sel));
    EXPECT_EQ(Printable(now.search_text), Printable(want.search_text));
    EXPECT_FALSE(now.wrap_flag);
    if (k > 0) {
      EXPECT_EQ(now.step_tones - previous.step_tones, want.tones);
      if (IsArrow(keys[k - 1])) {
        EXPECT_EQ(now.idle_polls, previous.idle_polls + 1);
        // The handler put back the print cursor and colour it found.
        EXPECT_EQ(now.print.row, previous.print.row);
        EXPECT_EQ(now.print.col, previous.print.col);
        EXPECT_EQ(now.print.fg, previous.print.fg);
        EXPECT_EQ(now.print.bg, previous.print.bg);
        EXPECT_EQ(now.print.wrap_pending, previous.print.wrap_pending);
        moves += now.selection.SelIndex != previous.selection.SelIndex;
      } else {
        EXPECT_EQ(now.idle_polls, want.search_failed ? 1 : previous.idle_polls + 2);
        (want.search_failed ? failures : matches) += 1;
        longest = std::max(longest, now.search_text.size());
      }
    }
    // The screen: every non-empty title in its 12 cells, highlighted on the
    // selected entry and in its button colours elsewhere; every other cell
    // as it was when the key loop began.
    if (k == 0) first = now;
    TextScreen want_screen = first.screen;
    for (int entry = 1; entry <= shown.entry_count(); ++entry) {
      const std::string title = shown.title(entry);
      for (int i = 0; i < kTitleCells && !title.empty(); ++i)
        want_screen.set(TitleRow(entry), TitleCol(entry) + i,
                        entry == sel ? Cell{static_cast<std::uint8_t>(title[i]), 14, 0, true}
                                     : Cell{static_cast<std::uint8_t>(title[i]), 0, 7, false});
    }
    if (!(now.screen == want_screen)) {
      for (int row = 1; row <= TextScreen::kRows; ++row)
        for (int col = 1; col <= TextScreen::kCols; ++col) {
          const Cell &got = now.screen.at(row, col), &want_cell = want_screen.at(row, col);
          if (!(got == want_cell))
            ADD_FAILURE() << "row " << row << " col " << col << ": character " << int(got.ch) << " in "
                          << int(got.fg) << "/" << int(got.bg) << (got.blink ? " blinking" : "") << ", want "
                          << int(want_cell.ch) << " in " << int(want_cell.fg) << "/" << int(want_cell.bg)
                          << (want_cell.blink ? " blinking" : "");
        }
    }
    previous = now;
    failed = HasFailure();
  });
  // The run must have exercised every outcome to mean anything: moves,
  // matches (of more than one key too) and failures.
  if (entries >= 2) {
    EXPECT_GT(moves, 100);
    EXPECT_GT(matches, 20);
    EXPECT_GE(longest, 2u);
    EXPECT_GT(failures, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(, QuickSearchRandom,
                         ::testing::Values(RandomCase{1, 0}, RandomCase{2, 1}, RandomCase{3, 12}, RandomCase{4, 13},
                                           RandomCase{5, 60}, RandomCase{6, 24}, RandomCase{7, 37},
                                           RandomCase{8, -1}, RandomCase{9, 2}, RandomCase{10, -1},
                                           RandomCase{11, -1}),
                         [](const ::testing::TestParamInfo<RandomCase>& info) {
                           return "Seed" + std::to_string(info.param.seed);
                         });

// F1 pressed at any step of a search that wraps into the next column: a
// step that the search takes (a MoveDown) is one unit, so F1 waits until it
// has returned. The help screen then finds the selection whole (no WrapFlag
// left over, one title highlighted where the selection says), and an arrow
// on the help screen moves from there without writing over rows 24 and 25.
TEST(QuickSearch, F1DuringAWrappingSearchWaitsForTheStepToEnd) {
  // Typing Z from entry 1 walks to entry 14, crossing from entry 12 at the
  // foot of column 1 to entry 13 at the top of column 2.
  std::vector<std::string> lines = NumberedMenu(20);
  lines[13] = "Zulu";
  // The steps from taking the Z until the key loop waits again; one of
  // them finds the selection in mid-wrap (entry 24, the row's next column).
  int steps_of_search = 0;
  bool mid_wrap_seen = false;
  {
    ProgramRun reference(lines);
    reference.each_step = [&](std::size_t keys_taken) {
      if (keys_taken != 1) return;
      ++steps_of_search;
      mid_wrap_seen |= reference.state().WrapFlag == 1;
    };
    const std::vector<Snapshot> rests = reference.Play({Typed('Z')});
    ASSERT_EQ(rests.back().selection.SelIndex, 14);
  }
  ASSERT_GT(steps_of_search, 13);
  ASSERT_TRUE(mid_wrap_seen);
  for (int offset = 0; offset < steps_of_search; ++offset) {
    SCOPED_TRACE("F1 at step " + std::to_string(offset) + " of the search");
    ProgramRun run(lines);
    int step_of_search = 0;
    std::optional<Selection> at_help;
    int wrap_at_help = -1;
    std::vector<int> highlighted_at_help;
    run.each_step = [&](std::size_t keys_taken) {
      if (keys_taken == 1 && step_of_search++ == offset) run.host.press_at_step(kKeyF1, run.host.steps());
      if (at_help || !run.state().events.help_active) return;
      at_help = run.state().selection;
      wrap_at_help = run.state().WrapFlag;
      for (int entry = 1; entry <= 20; ++entry)
        if (IsHighlightCell(run.host.screen().at(TitleRow(entry), TitleCol(entry)))) highlighted_at_help.push_back(entry);
    };
    const std::vector<Snapshot> rests = run.Play({Typed('Z'), kKeyDown});
    ASSERT_TRUE(at_help.has_value()) << "the help screen never showed";
    const int index = at_help->SelIndex;
    EXPECT_EQ(wrap_at_help, 0);
    EXPECT_EQ(at_help->SelRow, TitleRow(index));
    EXPECT_EQ(at_help->SelCol, TitleCol(index));
    EXPECT_EQ(highlighted_at_help, std::vector<int>{index});
    // Down on the help screen: one entry on, and the help text's last rows
    // stay as the help screen drew them.
    ASSERT_EQ(rests.size(), 3u);
    const Snapshot& help = rests[1];
    const Snapshot& after_down = rests[2];
    EXPECT_EQ(after_down.selection.SelIndex, index + 1);
    EXPECT_EQ(after_down.selection.SelRow, TitleRow(index + 1));
    EXPECT_EQ(after_down.selection.SelCol, TitleCol(index + 1));
    for (int row : {24, 25})
      for (int col = 1; col <= TextScreen::kCols; ++col)
        EXPECT_EQ(after_down.screen.at(row, col), help.screen.at(row, col)) << "row " << row << " col " << col;
  }
}

}  // namespace
}  // namespace kestrilon::testing
