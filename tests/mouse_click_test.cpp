// Mouse presses in the core: what a press means where it lands (the grid,
// the ENTER key picture, the help words, the screens that wait for any key,
// the prompt), and what the program then does with it, under the same hold
// rules as the arrow keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "screen/menu_grid.h"
#include "screen/mouse_press.h"
#include "side_screens_support.h"

namespace kestrilon::testing {
namespace {

using M = PressMeaning;

const Key kWheelUp = Key::Wheel(MouseAction::kWheelUp);
const Key kWheelDown = Key::Wheel(MouseAction::kWheelDown);

const char* Name(PressMeaning meaning) {
  switch (meaning) {
    case M::kNothing: return "nothing";
    case M::kEntryClick: return "entry click";
    case M::kEnter: return "Enter";
    case M::kF1: return "F1";
    case M::kDown: return "Down";
    case M::kUp: return "Up";
    case M::kAnyKey: return "any key";
  }
  return "?";
}

// The state of a run whose grid stands: `entries` numbered entries, the
// titles of `empty` left out.
ProgramState GridState(int entries, const std::vector<int>& empty = {}) {
  ProgramState state;
  state.menu.EntryCount = entries;
  for (int i = 1; i <= entries; ++i) state.menu.Title(i) = "Entry " + std::to_string(i);
  for (int i : empty) state.menu.Title(i).clear();
  state.selection = Selection{1, 3, 3};
  return state;
}

struct Where {
  int row;
  int col;
  PressMeaning meaning;
};

void ExpectMeanings(const ProgramState& state, const std::vector<Where>& cells) {
  for (const Where& at : cells) {
    EXPECT_STREQ(Name(MeaningOfPress(state, Key::LeftClick(at.row, at.col))), Name(at.meaning))
        << "click at row " << at.row << ", column " << at.col;
  }
}

TEST(MouseMeaning, OnTheMenuScreen) {
  // 30 entries, entry 5 without a title: columns 1 and 2 full, column 3 to
  // entry 30 (row 8), columns 4 and 5 empty.
  const ProgramState state = GridState(30, {5});
  ExpectMeanings(state, {
      // Entry 1's title row: the frame's left cell, the title, the frame's right cell.
      {3, 2, M::kEntryClick}, {3, 3, M::kEntryClick}, {3, 14, M::kEntryClick}, {3, 15, M::kEntryClick},
      // Its shadow column, the gap to column 2, the backdrop's frame.
      {3, 16, M::kNothing}, {3, 17, M::kNothing}, {3, 1, M::kNothing}, {14, 80, M::kNothing},
      // Column 2 and the bottom slot of column 1.
      {3, 18, M::kEntryClick}, {3, 31, M::kEntryClick}, {3, 32, M::kNothing}, {14, 2, M::kEntryClick},
      // The tab row above and the lower edge below a full column.
      {2, 3, M::kNothing}, {15, 3, M::kNothing}, {16, 3, M::kNothing},
      // An empty slot (entry 5), and slots past the last entry (31, 49).
      {7, 3, M::kNothing}, {9, 35, M::kNothing}, {3, 67, M::kNothing}, {8, 35, M::kEntryClick},
      // The ENTER key picture, its corners and just outside them.
      {17, 61, M::kEnter}, {17, 74, M::kEnter}, {21, 61, M::kEnter}, {21, 74, M::kEnter}, {20, 66, M::kEnter},
      {16, 61, M::kNothing}, {22, 61, M::kNothing}, {17, 60, M::kNothing}, {17, 75, M::kNothing},
      // "(F1) Help" on row 20, columns 44 to 52, and its neighbours; the
      // "<ENTER>" of the hint is only text.
      {20, 44, M::kF1}, {20, 48, M::kF1}, {20, 52, M::kF1}, {20, 43, M::kNothing}, {20, 53, M::kNothing},
      {19, 44, M::kNothing}, {21, 52, M::kNothing}, {20, 36, M::kNothing},
      // The title bar and the empty bottom row.
      {1, 40, M::kNothing}, {25, 1, M::kNothing}, {25, 80, M::kNothing},
  });
  EXPECT_STREQ(Name(MeaningOfPress(state, kWheelUp)), "Up");
  EXPECT_STREQ(Name(MeaningOfPress(state, kWheelDown)), "Down");
}

TEST(MouseMeaning, BeforeTheGridStandsEverySlotIsHeldForItsHandler) {
  // Start-up has not read the menu yet: the slot may yet get a button.
  ProgramState starting;
  ExpectMeanings(starting, {{3, 67, M::kEntryClick}, {14, 79, M::kEntryClick}, {14, 80, M::kNothing},
                            {17, 61, M::kEnter}, {20, 44, M::kF1}});
}

TEST(MouseMeaning, WhatTheScreenShowsDecides) {
  ProgramState help = GridState(30);
  help.shows = ScreenShows::kHelp;
  ExpectMeanings(help, {{3, 3, M::kAnyKey}, {17, 61, M::kAnyKey}, {20, 44, M::kAnyKey}, {25, 80, M::kAnyKey}});
  EXPECT_STREQ(Name(MeaningOfPress(help, kWheelDown)), "Down");

  ProgramState dark = GridState(30);
  dark.shows = ScreenShows::kDark;
  ExpectMeanings(dark, {{3, 3, M::kAnyKey}, {12, 40, M::kAnyKey}, {1, 1, M::kAnyKey}});
  EXPECT_STREQ(Name(MeaningOfPress(dark, kWheelUp)), "Up");

  // The box over the menu takes the clicks inside it, edges included; the
  // menu around it answers as usual.
  ProgramState box = GridState(60);
  box.shows = ScreenShows::kWarningBox;
  box.warning_box = ScreenBox{10, 15, 16, 66};
  ExpectMeanings(box, {{10, 16, M::kAnyKey}, {15, 66, M::kAnyKey}, {12, 40, M::kAnyKey}, {12, 66, M::kAnyKey},
                       {12, 67, M::kEntryClick}, {12, 15, M::kEntryClick}, {9, 40, M::kEntryClick},
                       {17, 61, M::kEnter}, {20, 44, M::kF1}, {16, 40, M::kNothing}});

  ProgramState prompt = GridState(30);
  prompt.shows = ScreenShows::kPrompt;
  ExpectMeanings(prompt, {{3, 3, M::kNothing}, {4, 3, M::kNothing}, {17, 61, M::kNothing}, {20, 44, M::kNothing}});
  EXPECT_STREQ(Name(MeaningOfPress(prompt, kWheelDown)), "nothing");
  EXPECT_STREQ(Name(MeaningOfPress(prompt, kWheelUp)), "nothing");
}

// The regions stand where the screen draws them: with 60 entries every
// title-row cell of a button (light grey background on rows 3 to 14) is its
// entry's, and no other cell is; the words "(F1) Help" are where the hint
// panel shows them.
class MouseGeometry : public ProgramTest {};

TEST_F(MouseGeometry, RegionsMatchTheDrawnScreen) {
  Menu(NumberedMenu(60));
  EXPECT_FALSE(RunUntilIdle().has_value());
  const TextScreen& shown = screen();
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const int entry = EntryButtonAt(row, col);
      // Light grey behind a title row's cells, or the highlight's blink.
      const bool button = row >= 3 && row <= 14 && (shown.at(row, col).bg == 7 || shown.at(row, col).blink);
      ASSERT_EQ(entry != 0, button) << "row " << row << ", column " << col;
      if (entry != 0) {
        EXPECT_EQ(TitleRow(entry), row);
      }
    }
  }
  // Each entry's region holds its own title, between the button's frame cells.
  for (int entry = 1; entry <= 60; ++entry) {
    std::string title;
    for (int col = TitleCol(entry); col < TitleCol(entry) + 12; ++col) title += static_cast<char>(shown.at(TitleRow(entry), col).ch);
    EXPECT_EQ(title, state().menu.Title(entry));
    EXPECT_EQ(EntryButtonAt(TitleRow(entry), TitleCol(entry) - 1), entry);
    EXPECT_EQ(shown.at(TitleRow(entry), TitleCol(entry) - 1).ch, glyph::kLeftHalfBlock);
    EXPECT_EQ(EntryButtonAt(TitleRow(entry), TitleCol(entry) + 12), entry);
    EXPECT_EQ(shown.at(TitleRow(entry), TitleCol(entry) + 12).ch, glyph::kRightHalfBlock);
  }
  std::string row20;
  for (int col = 1; col <= 80; ++col) row20 += static_cast<char>(shown.at(20, col).ch);
  const std::size_t words = row20.find("(F1) Help");
  ASSERT_NE(words, std::string::npos);
  for (int col = 1; col <= 80; ++col) {
    const bool on_words = col >= static_cast<int>(words) + 1 && col <= static_cast<int>(words) + 9;
    EXPECT_EQ(MeaningOfPress(state(), Key::LeftClick(20, col)) == M::kF1, on_words) << "column " << col;
  }
  // "ENTER" on the key's face lies inside its panel.
  ASSERT_EQ(row20.substr(63, 5), "ENTER");
  for (int col = 64; col <= 68; ++col) EXPECT_EQ(MeaningOfPress(state(), Key::LeftClick(20, col)), M::kEnter);
}

// --- The program acting on presses ---

class MouseClicks : public ProgramTest {
 protected:
  Key ClickOn(int entry, int offset = 0) const { return Key::LeftClick(TitleRow(entry), TitleCol(entry) + offset); }
  int StepTones() const { return Tones(1854); }
};

TEST_F(MouseClicks, AClickOnAnotherEntryMovesTheHighlightAsAnArrowDoes) {
  struct Case {
    const char* name;
    int from;  // reached with the arrows first
    Key click;
    int to;
  };
  const Case cases[] = {
      {"down the column", 1, ClickOn(7), 7},
      {"into another column", 1, ClickOn(30), 30},
      {"back up, on the title's last cell", 30, ClickOn(2, 11), 2},
      {"on the frame's left cell", 1, ClickOn(13, -1), 13},
      {"on the frame's right cell", 13, ClickOn(12, 12), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    Program program(host);
    host.write_file("MENU.DAT", MenuFile(NumberedMenu(30)));
    for (int i = 1; i < c.from; ++i) host.press_when_idle(kKeyDown);
    host.press_when_idle(c.click);
    host.stop_when_idle = true;
    EXPECT_THROW(program.Run(), ScriptExhausted);
    const ProgramState& s = program.machine().state;
    EXPECT_EQ(s.selection.SelIndex, c.to);
    EXPECT_EQ(s.selection.SelRow, TitleRow(c.to));
    EXPECT_EQ(s.selection.SelCol, TitleCol(c.to));
    // One step tone for the click, after those of the arrows (two for a
    // Down that crosses into the next column).
    int step_tones = 0;
    for (const ToneRecord& tone : host.tones) step_tones += tone.frequency_hz == 1854;
    const int downs = c.from - 1;
    EXPECT_EQ(step_tones, downs + downs / 12 + 1);
    // Exactly two titles changed: the one left is normal again, the one
    // reached highlighted; nothing else of the grid was redrawn.
    for (int entry = 1; entry <= 30; ++entry) {
      const Cell& cell = host.screen().at(TitleRow(entry), TitleCol(entry));
      const bool highlighted = IsHighlightCell(cell);
      EXPECT_EQ(highlighted, entry == c.to) << "entry " << entry;
      if (!highlighted) {
        EXPECT_TRUE(cell.fg == 0 && cell.bg == 7) << "entry " << entry;
      }
    }
    EXPECT_TRUE(s.SearchText.empty());
  }
}

TEST_F(MouseClicks, TheReprintsComeInTheArrowsOrderThenTheTone) {
  Menu(NumberedMenu(20));
  host.press_when_idle(ClickOn(15));  // row 5, column 19
  // The step at which each reprint is first seen once the menu waits, and
  // the tones sounded by then.
  long left_normal = 0, reached_highlighted = 0;
  std::size_t tones_before = 0, tones_at_reached = 0;
  host.on_step = [&](long step) {
    if (host.idle_waits() == 0) {
      tones_before = host.tones.size();
      return;
    }
    if (left_normal == 0 && screen().at(3, 3).bg == 7) left_normal = step;
    if (reached_highlighted == 0 && screen().at(5, 19).blink) {
      reached_highlighted = step;
      tones_at_reached = host.tones.size();
    }
  };
  EXPECT_FALSE(RunUntilIdle().has_value());
  EXPECT_GT(left_normal, 0);
  EXPECT_LT(left_normal, reached_highlighted);
  EXPECT_EQ(tones_at_reached, tones_before);
  ASSERT_EQ(host.tones.size(), tones_before + 1);
  EXPECT_EQ(host.tones.back().frequency_hz, 1854);
  EXPECT_EQ(state().selection.SelIndex, 15);
}

TEST_F(MouseClicks, AClickOnTheHighlightedEntryLaunchesItAsEnter) {
  struct Case {
    const char* name;
    std::vector<Key> presses;  // one each time the program waits
    std::string command;       // the launched entry's
  };
  const Case cases[] = {
      {"entry 1, highlighted from the start", {ClickOn(1)}, "echo 1"},
      {"a double click on another entry", {ClickOn(9), ClickOn(9, 5)}, "echo 9"},
      {"after the arrows", {kKeyRight, ClickOn(13, -1)}, "echo 13"},
      {"the ENTER key picture", {kKeyDown, kKeyDown, Key::LeftClick(19, 62)}, "echo 3"},
      {"the ENTER key's shadow column", {ClickOn(4), Key::LeftClick(21, 74)}, "echo 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    Program program(host);
    host.write_file("MENU.DAT", MenuFile(NumberedMenu(20)));
    for (const Key& press : c.presses) host.press_when_idle(press);
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(host.read_file("AUTOEXE.BAT"), "CLS\r\n" + c.command + "\r\necho Type X to Return to Main Menu\r\n");
  }
}

TEST_F(MouseClicks, ADoubleClickReadInOneGoLaunchesTheClickedEntry) {
  // Both clicks come in one read: the second is taken once the first has
  // moved the highlight, and finds its entry highlighted.
  Menu(NumberedMenu(20));
  host.press_when_idle({ClickOn(9), ClickOn(9, 3)});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.read_file("AUTOEXE.BAT"), "CLS\r\necho 9\r\necho Type X to Return to Main Menu\r\n");
  EXPECT_EQ(StepTones(), 1);
}

TEST_F(MouseClicks, TheWheelIsDownAndUp) {
  Menu(NumberedMenu(20));
  for (const Key& turn : {kWheelDown, kWheelDown, kWheelDown, kWheelUp}) host.press_when_idle(turn);
  EXPECT_FALSE(RunUntilIdle().has_value());
  EXPECT_EQ(state().selection.SelIndex, 3);
  EXPECT_TRUE(Highlighted(3));
  EXPECT_EQ(StepTones(), 4);
}

TEST_F(MouseClicks, ClicksThatMeanNothingChangeNothing) {
  // 20 entries with entry 5 empty: an empty slot, slots past the last
  // entry, a shadow, the lower edge under column 2, the title bar, the
  // hint's "<ENTER>", the bottom row.
  std::vector<std::string> lines = NumberedMenu(20);
  lines[4] = "";
  Menu(lines);
  for (const Key& press : {ClickOn(5), ClickOn(21), ClickOn(30), Key::LeftClick(3, 16), Key::LeftClick(11, 20),
                           Key::LeftClick(1, 30), Key::LeftClick(20, 36), Key::LeftClick(25, 40)})
    host.press_when_idle(press);
  TextScreen before;
  std::size_t tones_before = 0;
  host.on_step = [&](long) {
    if (host.idle_waits() == 0) {
      before = screen();
      tones_before = host.tones.size();
    }
  };
  EXPECT_FALSE(RunUntilIdle().has_value());
  EXPECT_EQ(host.idle_waits(), 9);  // each press came at a wait of its own
  EXPECT_EQ(Differences(screen(), before), "");
  EXPECT_EQ(host.tones.size(), tones_before);
  EXPECT_EQ(state().selection.SelIndex, 1);
  EXPECT_TRUE(state().SearchText.empty());
  EXPECT_TRUE(program.machine().typeahead.empty());
}

TEST_F(MouseClicks, TheHelpWordsAreF1AndAClickOnTheHelpScreenIsAnyKey) {
  Menu(NumberedMenu(20));
  host.press_when_idle(kKeyDown);
  host.press_when_idle(Key::LeftClick(20, 46));
  TextScreen help_shown;
  bool seen_help = false;
  host.on_step = [&](long) {
    if (state().shows == ScreenShows::kHelp && program.machine().print.row == 17) {
      help_shown = screen();
      seen_help = true;
    }
  };
  // The click on the help screen: anywhere, here on what was an entry.
  host.press_when_idle(ClickOn(7));
  EXPECT_FALSE(RunUntilIdle().has_value());
  ASSERT_TRUE(seen_help);
  std::string row3;
  for (int col = 1; col <= 80; ++col) row3 += static_cast<char>(help_shown.at(3, col).ch);
  EXPECT_NE(row3.find("Kestrilon HELP File"), std::string::npos);
  // The click ended the wait and was consumed: the restarted menu has entry
  // 1 highlighted and nothing moved it.
  EXPECT_EQ(state().shows, ScreenShows::kMenu);
  EXPECT_EQ(state().selection.SelIndex, 1);
  EXPECT_TRUE(Highlighted(1));
  EXPECT_FALSE(state().events.any_key_clicked);
}

// --- The hold rules: a click on an entry is a navigation event ---

// Entry 10 is the only title that begins with Z: typing z walks the
// highlight down entry by entry from entry 1 to entry 10.
std::vector<std::string> ZuluMenu() {
  std::vector<std::string> lines = {"Alpha,echo 1"};
  for (int i = 2; i <= 9; ++i) lines.push_back("Bravo " + std::to_string(i) + ",echo " + std::to_string(i));
  lines.push_back("Zulu,echo 10");
  lines.push_back("Yankee,echo 11");
  lines.push_back("Edit-,nano,X");
  return lines;
}

Key ClickOnEntry(int entry) { return Key::LeftClick(TitleRow(entry), TitleCol(entry)); }

TEST(MouseHolds, AClickDuringASearchWaitsUntilTheSearchIsOver) {
  Session run(ZuluMenu());
  run.host.type_when_idle("z");
  run.Press(ClickOnEntry(3), [&] { return run.state().SearchText == "Z" && run.state().selection.SelIndex == 5; });
  std::vector<int> walk;  // the selection as each step finds it
  run.Do([] {}, [&] {
    if (run.MenuReady(0) && (walk.empty() || walk.back() != run.state().selection.SelIndex))
      walk.push_back(run.state().selection.SelIndex);
    return false;
  });
  run.host.stop_when_idle = true;
  run.RunToTheLastWait();
  // The search walked one entry at a time to its match, and only then did
  // the click take the highlight to entry 3.
  EXPECT_EQ(walk, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3}));
  EXPECT_EQ(run.state().SearchText, "Z");  // the search found its title
  EXPECT_EQ(CountTones(run.host.tones, kStepToneHz, run.starts[0].ready.tones), 9 + 1);
}

TEST(MouseHolds, AClickBeforeTheFirstHighlightActsOnceItIsDrawn) {
  Session run(NumberedMenu(20));
  run.Press(ClickOnEntry(7), [&] { return run.state().events[KeyEvent::kClick].armed && run.state().SlotCounter == 0; });
  std::vector<int> selections;
  run.Do([] {}, [&] {
    const int now = run.state().selection.SelIndex;
    if (selections.empty() || selections.back() != now) selections.push_back(now);
    return false;
  });
  run.host.stop_when_idle = true;
  run.RunToTheLastWait();
  EXPECT_EQ(selections, (std::vector<int>{0, 1, 7}));
  // One highlighted title on the grid.
  for (int entry = 1; entry <= 20; ++entry) {
    const Cell& cell = run.host.screen().at(TitleRow(entry), TitleCol(entry));
    EXPECT_EQ(cell.blink, entry == 7) << "entry " << entry;
  }
  EXPECT_EQ(CountTones(run.host.tones, kStepToneHz), 1);
}

TEST(MouseHolds, AClickBeforeTheEventIsArmedIsLost) {
  Session run(NumberedMenu(20));
  run.Press(ClickOnEntry(7), [&] { return run.state().console_open && !run.state().events[KeyEvent::kF1].armed; });
  run.host.stop_when_idle = true;
  run.RunToTheLastWait();
  EXPECT_TRUE(run.all_cues_given());
  EXPECT_EQ(run.state().selection.SelIndex, 1);
  EXPECT_EQ(CountTones(run.host.tones, kStepToneHz), 0);
  EXPECT_TRUE(run.m().typeahead.empty());
}

TEST(MouseHolds, FromEnterOnAClickMovesNothing) {
  Session run(NumberedMenu(20));
  run.host.press_when_idle(kKeyEnter);
  run.Press(ClickOnEntry(4), [&] { return run.state().KeyText == "\r"; });
  EXPECT_EQ(run.program.Run(), 0);
  EXPECT_TRUE(run.all_cues_given());
  EXPECT_EQ(run.host.read_file("AUTOEXE.BAT"), "CLS\r\necho 1\r\necho Type X to Return to Main Menu\r\n");
  EXPECT_EQ(CountTones(run.host.tones, kStepToneHz), 0);
}

// What the prompted launch writes when the given presses come while the
// answer is typed: clicks must change nothing of it.
std::string PromptedLaunch(const std::vector<Key>& during_prompt, bool& help_shown) {
  FakeHost host;
  Program program(host);
  host.write_file("MENU.DAT", MenuFile(ZuluMenu()));
  // Entry 12 prompts: Down 11 times, then Enter.
  for (int i = 0; i < 11; ++i) host.press_when_idle(kKeyDown);
  host.press_when_idle(kKeyEnter);
  if (!during_prompt.empty()) host.press_when_idle(during_prompt);
  host.type_when_idle("a.txt");
  host.press_when_idle(kKeyEnter);
  help_shown = false;
  host.on_step = [&](long) { help_shown |= program.machine().state.shows == ScreenShows::kHelp; };
  EXPECT_EQ(program.Run(), 0);
  return host.read_file("AUTOEXE.BAT");
}

TEST(MouseHolds, ClicksAtTheParameterPromptAreIgnored) {
  bool help = true;
  const std::string typed = PromptedLaunch({}, help);
  EXPECT_FALSE(help);
  ASSERT_NE(typed.find("nano"), std::string::npos);
  // The ENTER key picture does not accept the line, "(F1) Help" asks for no
  // help, a click on an entry or the wheel moves nothing.
  const std::string clicked = PromptedLaunch({Key::LeftClick(20, 66), Key::LeftClick(20, 46), ClickOnEntry(2),
                                              ClickOnEntry(12), Key::Wheel(MouseAction::kWheelUp)},
                                             help);
  EXPECT_FALSE(help);
  EXPECT_EQ(clicked, typed);
}

TEST(MouseHolds, AHeldClickIsLiveOnTheHelpScreen) {
  // The click waits for the search; F1 does not, and the help screen that
  // it brings lets the held click in, as it lets held arrows in.
  Session run(ZuluMenu());
  run.host.type_when_idle("z");
  run.Press(ClickOnEntry(2), [&] { return run.state().SearchText == "Z" && run.state().selection.SelIndex == 5; });
  run.Press(kKeyF1, [&] { return run.state().SearchText == "Z" && run.state().selection.SelIndex == 5; });
  run.RunToTheLastWait();
  EXPECT_TRUE(run.all_cues_given());
  ASSERT_EQ(run.helps.size(), 1u);
  EXPECT_EQ(run.helps[0].selection.SelIndex, 5);
  EXPECT_EQ(run.state().selection.SelIndex, 2);
  EXPECT_EQ(run.starts.size(), 1u) << "the help screen's wait ended";
  EXPECT_EQ(CountTones(run.host.tones, kStepToneHz, run.helps[0].entered.tones), 1);
  // The help text stands in its rows and colours.
  EXPECT_TRUE(run.HelpShown());
}

TEST(MouseHolds, OnTheBlankerAClickOutsideTheBoxNavigatesAndOneInsideIsAnyKey) {
  // Entry 13 (row 3, column 19) stands above the box.
  {
    SCOPED_TRACE("outside the box during the first pause");
    Session run(NumberedMenu(20));
    TextScreen about_to_clear;
    run.Press(ClickOnEntry(13), [&] { return run.InBlankPause(1); });
    run.Do([&] { about_to_clear = run.host.screen(); }, [&] { return run.AboutToClear(1); });
    run.Stop([&] { return run.DarkAfter(1); });
    run.RunToStop();
    EXPECT_TRUE(run.all_cues_given());
    EXPECT_EQ(run.state().selection.SelIndex, 13);
    EXPECT_TRUE(about_to_clear.at(3, 19).blink);
    EXPECT_FALSE(about_to_clear.at(3, 3).blink);
    EXPECT_EQ(about_to_clear.at(12, 17).bg, 4);  // the box stands
  }
  struct Case {
    const char* name;
    Key click;
    bool (Session::*when)(int);
    int pass;
  };
  const Case cases[] = {
      {"inside the box, first pass", Key::LeftClick(12, 40), &Session::InBlankPause, 1},
      {"on the box's corner, first pass", Key::LeftClick(10, 16), &Session::BoxHalfDrawn, 1},
      {"on the dark screen between the passes, over an entry", ClickOnEntry(13), &Session::DarkAfter, 1},
      {"anywhere in the second pass", ClickOnEntry(2), &Session::InBlankPause, 2},
      {"on the dark screen, waiting", Key::LeftClick(25, 80), &Session::DarkAfter, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run(NumberedMenu(20));
    run.Press(c.click, [&] { return (run.*c.when)(c.pass); });
    run.Stop([&] { return run.MenuReady(1); });
    // Without the click the dark screen would wait for a key the script
    // never gives, and the run would end there instead.
    run.RunToStop();
    EXPECT_TRUE(run.all_cues_given());
    ASSERT_EQ(run.restarts.size(), 1u);
    // Both passes ran to their end, and the click moved nothing.
    EXPECT_EQ(CountTones(run.host.tones, kChirpHz[0], run.starts[0].ready.tones), 6);
    EXPECT_EQ(CountTones(run.host.tones, kStepToneHz, run.starts[0].ready.tones), 0);
    EXPECT_EQ(run.state().selection.SelIndex, 1);
  }
}

}  // namespace
}  // namespace kestrilon::testing
