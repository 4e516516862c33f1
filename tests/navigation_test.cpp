// The arrow keys: where each one takes the highlight, how many tones it
// sounds, what it reprints and in which order, and how a press delivered in
// the middle of other output leaves that output alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "selection_model.h"

namespace kestrilon::testing {
namespace {

struct Move {
  int entries;  // a menu of that many numbered entries
  int from;     // the entry selected before the key
  Key key;
  int to;       // the entry selected after it
  int tones;    // the step tones of this one press
};

std::vector<Move> NavigationExamples() {
  std::vector<Move> moves = {
      // From the bottom of a column to the top of the next and back: two tones.
      {13, 12, kKeyDown, 13, 2},
      {13, 13, kKeyUp, 12, 2},
      {60, 48, kKeyDown, 49, 2},
      {60, 49, kKeyUp, 48, 2},
      // Within a column: one tone.
      {20, 3, kKeyDown, 4, 1},
      {20, 16, kKeyUp, 15, 1},
      // Down on the last entry, wherever it stands.
      {5, 5, kKeyDown, 5, 1},
      {12, 12, kKeyDown, 12, 1},
      {24, 24, kKeyDown, 24, 1},
      {36, 36, kKeyDown, 36, 1},
      {48, 48, kKeyDown, 48, 1},
      {60, 60, kKeyDown, 60, 1},
      // Up on entry 1, Left anywhere in the first column.
      {20, 1, kKeyUp, 1, 1},
      {30, 1, kKeyLeft, 1, 1},
      {30, 7, kKeyLeft, 7, 1},
      {30, 12, kKeyLeft, 12, 1},
      // Left keeps the row.
      {30, 30, kKeyLeft, 18, 1},
      {60, 55, kKeyLeft, 43, 1},
      // Right only onto an entry that exists, never to a shorter column's end.
      {20, 8, kKeyRight, 20, 1},
      {20, 9, kKeyRight, 9, 1},
      {60, 48, kKeyRight, 60, 1},
      {60, 55, kKeyRight, 55, 1},
  };
  // With 12 entries Right never moves; with 13 only from entry 1.
  for (int from = 1; from <= 12; ++from) moves.push_back({12, from, kKeyRight, from, 1});
  for (int from = 1; from <= 13; ++from) moves.push_back({13, from, kKeyRight, from == 1 ? 13 : from, 1});
  // With no entry or a single one nothing moves.
  for (int entries : {0, 1})
    for (Key key : {kKeyDown, kKeyUp, kKeyLeft, kKeyRight}) moves.push_back({entries, 1, key, 1, 1});
  return moves;
}

TEST(Navigation, WorkedExamples) {
  for (const Move& move : NavigationExamples()) {
    SCOPED_TRACE(std::to_string(move.entries) + " entries, " + KeyName(move.key) + " on entry " +
                 std::to_string(move.from));
    ProgramRun run(NumberedMenu(move.entries));
    std::vector<Key> keys = KeysTo(move.from);
    keys.push_back(move.key);
    const std::vector<Snapshot> rests = run.Play(keys);
    ASSERT_EQ(rests.size(), keys.size() + 1);
    const Snapshot& before = rests[rests.size() - 2];
    const Snapshot& after = rests.back();
    ASSERT_EQ(before.selection.SelIndex, move.from);

    EXPECT_EQ(after.selection.SelIndex, move.to);
    EXPECT_EQ(after.selection.SelRow, TitleRow(move.to));
    EXPECT_EQ(after.selection.SelCol, TitleCol(move.to));
    EXPECT_EQ(after.step_tones - before.step_tones, move.tones);
    for (const Snapshot& rest : rests) EXPECT_FALSE(rest.wrap_flag);
    if (move.entries > 0) {
      EXPECT_TRUE(IsHighlightCell(after.screen.at(TitleRow(move.to), TitleCol(move.to))));
    }
    if (move.to != move.from) {
      EXPECT_TRUE(IsNormalCell(after.screen.at(TitleRow(move.from), TitleCol(move.from))));
    }
  }
}

// Titles of every kind: short (blank-filled to 12), exactly 12, longer.
std::vector<std::string> MixedTitles(int entries) {
  std::vector<std::string> titles;
  for (int i = 1; i <= entries; ++i) {
    const std::string number = std::to_string(i);
    switch (i % 3) {
      case 0: titles.push_back("T" + number); break;
      case 1: titles.push_back(std::string(12 - number.size(), 'M') + number); break;
      default: titles.push_back("Long title number " + number); break;
    }
  }
  return titles;
}

// Checks that between two rests the screen changed only in the 12 title
// cells of the entry left (now its title in black on light grey) and of the
// entry reached (its title in blinking yellow on black).
void ExpectOnlyTheTwoTitlesReprinted(const SelectionModel& model, const TextScreen& before, const TextScreen& after,
                                     int left, int reached) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const bool in_left = left != reached && InTitleCells(left, row, col);
      const bool in_reached = left != reached && InTitleCells(reached, row, col);
      const Cell& cell = after.at(row, col);
      if (in_left || in_reached) {
        const int entry = in_left ? left : reached;
        const auto shown = static_cast<unsigned char>(model.title(entry)[col - TitleCol(entry)]);
        EXPECT_EQ(cell.ch, shown) << "row " << row << " col " << col;
        EXPECT_TRUE(in_left ? IsNormalCell(cell) : IsHighlightCell(cell)) << "row " << row << " col " << col;
      } else {
        EXPECT_EQ(cell, before.at(row, col)) << "row " << row << " col " << col;
      }
    }
}

TEST(Navigation, AMoveReprintsTheTwoTitlesAndNothingElse) {
  const std::vector<std::string> titles = MixedTitles(30);
  const std::vector<Key> keys = {
      kKeyDown, kKeyDown,  kKeyDown,  kKeyDown,  kKeyDown,  kKeyDown,  kKeyDown, kKeyDown, kKeyDown,
      kKeyDown, kKeyDown,                                    // to entry 12
      kKeyDown, kKeyUp,                                      // across the column boundary and back
      kKeyRight, kKeyRight, kKeyLeft, kKeyLeft,              // 24, nothing (no 36), 12, nothing
      kKeyDown, kKeyRight, kKeyRight, kKeyRight,             // 13, 25, nothing, nothing
      kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown,      // to entry 30, the last
      kKeyDown, kKeyLeft, kKeyLeft, kKeyUp,  kKeyUp,  kKeyUp // nothing, 18, 6, 5, 4, 3
  };
  ProgramRun run(titles);
  const std::vector<Snapshot> rests = run.Play(keys);
  ASSERT_EQ(rests.size(), keys.size() + 1);
  SelectionModel model(titles);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    SCOPED_TRACE("key " + std::to_string(k + 1) + ": " + KeyName(keys[k]) + " on entry " +
                 std::to_string(model.selected()));
    const int left = model.selected();
    model.Press(keys[k]);
    ASSERT_EQ(rests[k + 1].selection.SelIndex, model.selected());
    ExpectOnlyTheTwoTitlesReprinted(model, rests[k].screen, rests[k + 1].screen, left, model.selected());
  }
}

// What one press does, in the order the program does it: "sel" when the
// selection leaves the entry, "normal" when that entry's title shows in its
// button colours again, "highlight" when the target's title shows
// highlighted, "tone" for every step tone.
TEST(Navigation, TheSelectionChangesThenTheTitlesAreReprintedThenTheToneSounds) {
  using Events = std::vector<std::string>;
  const Events kMove = {"sel", "normal", "highlight", "tone"};
  const Events kWrap = {"sel", "normal", "highlight", "tone", "tone"};
  const Events kStay = {"tone"};
  const struct {
    int entries, from;
    Key key;
    int to;
    Events events;
  } kCases[] = {
      {20, 1, kKeyDown, 2, kMove},   {20, 2, kKeyUp, 1, kMove},      {20, 12, kKeyDown, 13, kWrap},
      {20, 13, kKeyUp, 12, kWrap},   {20, 1, kKeyRight, 13, kMove},  {20, 13, kKeyLeft, 1, kMove},
      {5, 5, kKeyDown, 5, kStay},    {5, 1, kKeyUp, 1, kStay},       {5, 3, kKeyLeft, 3, kStay},
      {12, 4, kKeyRight, 4, kStay},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, " + KeyName(c.key) + " on entry " + std::to_string(c.from));
    ProgramRun run(NumberedMenu(c.entries));
    std::vector<Key> keys = KeysTo(c.from);
    keys.push_back(c.key);
    Events events;
    bool left = false, normal = false, highlighted = false;
    int tones = -1;
    auto observe = [&] {
      const ProgramState& state = run.state();
      const TextScreen& screen = run.host.screen();
      if (tones < 0) tones = run.StepTones();
      if (!left && state.selection.SelIndex != c.from) events.push_back("sel"), left = true;
      if (c.to != c.from && !normal && IsNormalCell(screen.at(TitleRow(c.from), TitleCol(c.from))))
        events.push_back("normal"), normal = true;
      if (c.to != c.from && !highlighted && IsHighlightCell(screen.at(TitleRow(c.to), TitleCol(c.to))))
        events.push_back("highlight"), highlighted = true;
      for (const int now = run.StepTones(); tones < now; ++tones) events.push_back("tone");
    };
    // Every step of the last key's work, and once more when the run has
    // ended, for what its last step did.
    run.each_step = [&](std::size_t keys_taken) {
      if (keys_taken == keys.size()) observe();
    };
    const std::vector<Snapshot> rests = run.Play(keys);
    observe();
    EXPECT_EQ(rests.back().selection.SelIndex, c.to);
    EXPECT_EQ(events, c.events);
  }
}

TEST(Navigation, AnEntryWithAnEmptyTitleIsSelectedWithoutAVisibleHighlight) {
  const std::vector<std::string> titles = {"", "Bravo", "", "Delta"};
  const std::vector<Key> keys = {kKeyDown, kKeyDown, kKeyDown, kKeyUp, kKeyUp, kKeyUp};
  ProgramRun run(titles);
  const std::vector<Snapshot> rests = run.Play(keys);
  ASSERT_EQ(rests.size(), keys.size() + 1);
  SelectionModel model(titles);
  for (std::size_t k = 0; k < rests.size(); ++k) {
    if (k > 0) model.Press(keys[k - 1]);
    SCOPED_TRACE("after " + std::to_string(k) + " keys, entry " + std::to_string(model.selected()));
    EXPECT_EQ(rests[k].selection.SelIndex, model.selected());
    int highlighted = 0;
    for (const Cell& cell : rests[k].screen.cells()) highlighted += IsHighlightCell(cell);
    EXPECT_EQ(highlighted, model.title(model.selected()).empty() ? 0 : kTitleCells);
    // The slots of the empty titles keep what the screen showed there.
    for (int entry : {1, 3})
      for (int col = TitleCol(entry); col < TitleCol(entry) + kTitleCells; ++col)
        EXPECT_EQ(rests[k].screen.at(TitleRow(entry), col), rests[0].screen.at(TitleRow(entry), col));
  }
}

// The help text is written line by line at the print cursor. An arrow press
// delivered between two of its steps moves the highlight (over the help
// screen) but must not leave the rest of the text at the handler's cursor
// or in its colour: apart from the two reprinted titles, the screen comes
// out as it does without the press.
TEST(NavigationDelivery, AnArrowDuringTheHelpTextLeavesTheTextWhereItBelongs) {
  const std::vector<std::string> menu = NumberedMenu(5);
  auto help_run = [&](long press_after, long* help_steps) {
    auto run = std::make_unique<ProgramRun>(menu);
    long since_help = -1;
    run->each_step = [&, r = run.get()](std::size_t) {
      if (!r->state().events.help_active) return;
      ++since_help;
      if (since_help == press_after) r->host.press_at_step(kKeyDown, r->host.steps());
    };
    run->Play({kKeyF1});
    run->each_step = nullptr;
    if (help_steps) *help_steps = since_help + 1;
    return run;
  };
  long help_steps = 0;
  const auto plain = help_run(-1, &help_steps);
  ASSERT_GT(help_steps, 20);
  ASSERT_EQ(plain->host.screen().at(3, 7).ch, '-');  // the help screen is up
  for (long press_after = 0; press_after < help_steps; ++press_after) {
    SCOPED_TRACE("Down at the help screen's step " + std::to_string(press_after));
    const auto pressed = help_run(press_after, nullptr);
    EXPECT_EQ(pressed->state().selection.SelIndex, 2);
    for (int row = 1; row <= TextScreen::kRows; ++row)
      for (int col = 1; col <= TextScreen::kCols; ++col)
        if (!InTitleCells(1, row, col) && !InTitleCells(2, row, col)) {
          ASSERT_EQ(pressed->host.screen().at(row, col), plain->host.screen().at(row, col))
              << "row " << row << " col " << col;
        }
  }
}

}  // namespace
}  // namespace kestrilon::testing
