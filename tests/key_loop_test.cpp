// Start-up order, the key loop's idle count, and the rules by which trapped
// presses reach their handlers.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "side_screens/screen_blanker.h"

namespace kestrilon::testing {
namespace {

constexpr double kStepHz = 1854;

using KeyLoop = ProgramTest;

TEST_F(KeyLoop, KeysTypedDuringStartUpAreReadAfterwardsInOrder) {
  Menu({"Alpha", "Bravo", "Charlie", "Delta"});
  host.type_ahead("CD");  // C finds entry 3, then "CD" finds nothing after it
  host.type_ahead("B");
  ASSERT_FALSE(RunUntilIdle().has_value());
  // C: 2 steps to Charlie; D: "CD" runs to Delta and one more tone, back to
  // entry 1; B: a fresh search finds Bravo in one step.
  EXPECT_EQ(state().selection.SelIndex, 2);
  EXPECT_EQ(state().SearchText, "B");
  EXPECT_EQ(Tones(kStepHz), 2 + 2 + 1);
}

TEST_F(KeyLoop, ArrowsAndF1PressedBeforeArmingAreOrdinaryKeys) {
  Menu(NumberedMenu(5));
  host.press_at_step(kKeyDown, 1);  // the very first step: nothing is armed yet
  host.press_at_step(kKeyF1, 1);
  ASSERT_FALSE(RunUntilIdle().has_value());
  // Both reached the quick search as two-character keys and failed: each
  // walked from entry 1 to entry 5 (4 steps and one tone on the last entry).
  EXPECT_EQ(state().selection.SelIndex, 1);
  EXPECT_EQ(Tones(kStepHz), 2 * 5);
  EXPECT_TRUE(Highlighted(1));
  EXPECT_NE(screen().row_text(3, 1, 80).find("Entry 1"), std::string::npos);  // no help screen
}

TEST_F(KeyLoop, AnArrowPressedBeforeTheFirstHighlightWaitsForIt) {
  Menu(NumberedMenu(5));
  // Once the events are armed the press is trapped, but the grid is still
  // being drawn: it must not act until entry 1 is highlighted.
  host.on_step = [&](long step) {
    if (state().events[KeyEvent::kLeft].armed && state().SlotCounter == 2) host.press_at_step(kKeyDown, step);
  };
  ASSERT_FALSE(RunUntilIdle().has_value());
  EXPECT_EQ(state().selection.SelIndex, 2);
  EXPECT_FALSE(Highlighted(1));
  EXPECT_TRUE(Highlighted(2));
  EXPECT_EQ(Tones(kStepHz), 1);
  EXPECT_EQ(Tones(854), 5);  // every button clicked, none redrawn
}

TEST_F(KeyLoop, TheSearchTextGrowsAcrossAnArrowMove) {
  Menu({"Alpha", "Bravo", "BOB", "Carol", "BOAT"});
  host.type_when_idle("B");        // Bravo
  host.press_when_idle(kKeyDown);  // BOB, by arrow: the search text stays "B"
  host.type_when_idle("O");        // "BO" from after BOB: BOAT
  ASSERT_FALSE(RunUntilIdle().has_value());
  EXPECT_EQ(state().selection.SelIndex, 5);
  EXPECT_EQ(state().SearchText, "BO");
}

TEST_F(KeyLoop, PressesDuringANavigationHandlerCollapseIntoOneHeldPress) {
  Menu(NumberedMenu(10));
  host.press_when_idle(kKeyDown);
  int injected = 0;
  host.on_step = [&](long step) {
    if (state().events[KeyEvent::kDown].running && injected < 3) {
      host.press_at_step(kKeyDown, step);
      host.press_at_step(kKeyUp, step);
      ++injected;
    }
  };
  ASSERT_FALSE(RunUntilIdle().has_value());
  // Down; after it the held Up (next in arm order) and then the held Down,
  // one each however often they were pressed: 1 → 2 → 1 → 2.
  EXPECT_EQ(injected, 3);
  EXPECT_EQ(state().selection.SelIndex, 2);
  EXPECT_EQ(Tones(kStepHz), 3);
}

TEST_F(KeyLoop, PressesOfOneKeyArrivingApartWithinOneStepCountAsOne) {
  Menu(NumberedMenu(10));
  // Three reads, all taken by the same step of the waiting key loop.
  bool pressed = false;
  host.on_step = [&](long step) {
    if (!pressed && state().selection.SelIndex == 1) {  // the key loop runs
      for (int i = 0; i < 3; ++i) host.press_at_step(kKeyDown, step);
      pressed = true;
    }
  };
  ASSERT_FALSE(RunUntilIdle().has_value());
  ASSERT_TRUE(pressed);
  EXPECT_EQ(state().selection.SelIndex, 2);
  EXPECT_EQ(Tones(kStepHz), 1);
}

// Keys that reach the host in one read were typed one after another: each is
// taken on its own, in the order typed, the next only once the handler of
// the one before has returned.
TEST_F(KeyLoop, KeysOfOneReadActOneAfterAnotherInTheOrderTyped) {
  const Key kC = Key::Char('C');
  const struct {
    const char* name;
    int entries;  // 0: the menu Alpha, Bravo, Charlie, Delta
    std::vector<Key> keys;
    int selected;
  } kCases[] = {
      {"Down Down", 10, {kKeyDown, kKeyDown}, 3},
      {"Down x4 Up", 10, {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyUp}, 4},
      // Arm order would run Up first (1 to 13), then Right from 13.
      {"Right Up", 13, {kKeyRight, kKeyUp}, 12},
      // A typed letter before an arrow is searched before the arrow moves.
      {"C Down", 0, {kC, kKeyDown}, 4},
      {"Down C", 0, {kKeyDown, kC}, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeHost run;
    if (c.entries == 0) {
      run.write_file("MENU.DAT", MenuFile({"Alpha", "Bravo", "Charlie", "Delta"}));
    } else {
      run.write_file("MENU.DAT", MenuFile(NumberedMenu(c.entries)));
    }
    run.press_when_idle(c.keys);
    run.stop_when_idle = true;
    Program case_program(run);
    EXPECT_THROW(case_program.Run(), ScriptExhausted);
    EXPECT_EQ(case_program.machine().state.selection.SelIndex, c.selected);
  }
}

// F1 and an arrow in one read: the help screen comes up and the arrow, whose
// turn comes once F1 has been delivered, moves the highlight over it (the
// help screen never returns, and does not hold the arrow back).
TEST_F(KeyLoop, AnArrowInOneReadAfterF1MovesOnTheHelpScreen) {
  Menu(NumberedMenu(10));
  host.press_when_idle({kKeyF1, kKeyDown, kKeyDown});
  ASSERT_FALSE(RunUntilIdle().has_value());
  EXPECT_TRUE(state().events.help_active);
  EXPECT_EQ(state().selection.SelIndex, 3);
}

TEST_F(KeyLoop, DownSoundsShortStepTonesOneAfterTheOther) {
  // 13 entries: eleven Downs walk to entry 12, the twelfth wraps to entry 13
  // through the column step, which sounds a second step tone.
  Menu(NumberedMenu(13));
  for (int press = 1; press <= 12; ++press) host.press_when_idle(kKeyDown);
  ASSERT_FALSE(RunUntilIdle().has_value());
  ASSERT_EQ(state().selection.SelIndex, 13);
  std::vector<ToneRecord> steps;
  for (const ToneRecord& tone : host.tones) {
    if (tone.frequency_hz != 854) steps.push_back(tone);  // not a button's click
  }
  ASSERT_EQ(steps.size(), 13u);
  // 0.05 tick is one step of 1/32 tick: 1717 microseconds.
  for (const ToneRecord& tone : steps) EXPECT_EQ(tone, (ToneRecord{kStepHz, tone.start, 1717})) << tone.start;
  // The wrap's second tone waits for the first to end.
  EXPECT_EQ(steps[12].start, steps[11].start + steps[11].length);
}

TEST_F(KeyLoop, AnArrowDuringAQuickSearchIsHeldUntilItHandsBack) {
  Menu({"A1", "x", "x", "x", "x", "x", "B7", "x"});
  host.type_when_idle("B");
  bool pressed = false;
  host.on_step = [&](long step) {
    if (!pressed && state().SearchText == "B" && state().selection.SelIndex == 4) {
      host.press_at_step(kKeyUp, step);
      pressed = true;
    }
  };
  ASSERT_FALSE(RunUntilIdle().has_value());
  ASSERT_TRUE(pressed);
  // The search went on to B7 undisturbed; the held Up then moved to entry 6.
  EXPECT_EQ(state().selection.SelIndex, 6);
  EXPECT_TRUE(Highlighted(6));
  EXPECT_FALSE(Highlighted(7));
}

// The time of the first poll: start-up takes virtual time only for the clicks,
// so the loop's top follows the start of the last click.
class IdleLimit : public KeyLoop {
 protected:
  void SetUp() override { Menu({"Alpha", "Bravo", "Charlie"}); }
  Micros FirstPollTime() {
    FakeHost dry;
    dry.write_file("MENU.DAT", MenuFile({"Alpha", "Bravo", "Charlie"}));
    Program dry_program(dry);
    EXPECT_THROW(dry_program.Run(), ScriptExhausted);
    return dry.tones.at(2).start;  // the third button's click
  }
};

TEST_F(IdleLimit, TheBlankerStartsAtTheSixteenHundredThousandthPoll) {
  const Micros top = FirstPollTime();
  long polls_at_blanker = 0;
  Micros time_at_blanker = 0;
  host.on_step = [&](long) {
    if (polls_at_blanker == 0 && state().IdlePolls >= kIdleLimitPolls) {
      polls_at_blanker = state().IdlePolls;
      time_at_blanker = host.now();
    }
  };
  ASSERT_FALSE(Run().has_value());
  EXPECT_EQ(polls_at_blanker, kIdleLimitPolls);
  EXPECT_EQ(time_at_blanker - top, (kIdleLimitPolls - 1) * kPollPaceMicros);
  EXPECT_EQ(Tones(300), 6);  // two passes of three chirps
}

TEST_F(IdleLimit, TheKeyOfThePollThatReachesTheLimitIsLost) {
  const Micros top = FirstPollTime();
  const struct {
    long poll;         // the poll the key is due at
    int step_tones;    // B found: one step tone; lost: none
  } kCases[] = {{kIdleLimitPolls - 1, 1}, {kIdleLimitPolls, 0}};
  for (const auto& c : kCases) {
    FakeHost run;
    run.write_file("MENU.DAT", MenuFile({"Alpha", "Bravo", "Charlie"}));
    run.press_at(Key::Char('B'), top + (c.poll - 1) * kPollPaceMicros);
    Program p(run);
    EXPECT_THROW(p.Run(), ScriptExhausted);
    int steps = 0;
    for (const auto& tone : run.tones) steps += tone.frequency_hz == kStepHz;
    EXPECT_EQ(steps, c.step_tones) << "key at poll " << c.poll;
  }
}

TEST_F(IdleLimit, ArrowKeysDoNotHoldOffTheBlanker) {
  const Micros top = FirstPollTime();
  for (int i = 1; i <= 5; ++i) host.press_at(i % 2 ? kKeyDown : kKeyUp, top + i * 20'000'000);
  Micros time_at_blanker = 0;
  host.on_step = [&](long) {
    if (time_at_blanker == 0 && state().IdlePolls >= kIdleLimitPolls) time_at_blanker = host.now();
  };
  ASSERT_FALSE(Run().has_value());
  EXPECT_EQ(Tones(kStepHz), 5);
  // The arrows' handlers took virtual time for their tones only; the count
  // went on across them.
  EXPECT_LE(time_at_blanker - top, (kIdleLimitPolls - 1) * kPollPaceMicros + 5 * 2000);
  EXPECT_GE(time_at_blanker - top, (kIdleLimitPolls - 1) * kPollPaceMicros);
}

TEST_F(KeyLoop, AnEmptyMenuStartsNormally) {
  Menu({});
  host.press_when_idle(kKeyEsc);
  EXPECT_EQ(Run(), std::optional<int>(0));
  EXPECT_EQ(state().menu.EntryCount, 0);
  EXPECT_EQ(state().selection.SelIndex, 1);
  EXPECT_EQ(Tones(854), 0);
}

TEST_F(KeyLoop, AMissingMenuFileEndsInTheFileNotFoundReport) {
  host.stdin_console = false;
  const auto status = Run();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 53);
  EXPECT_EQ(host.stdout_text, "\nFile not found in module KESTRILN at address 1000:0100\n");
  // The report shows over the backdrop, at the print cursor.
  bool shown = false;
  for (int row = 1; row <= 25; ++row) shown |= screen().row_text(row).find("File not found in module") == 0;
  EXPECT_TRUE(shown);
}

TEST_F(KeyLoop, AReportToARedirectedOutputDoesNotWait) {
  host.stdout_console = false;
  EXPECT_EQ(Run(), std::optional<int>(53));
  EXPECT_EQ(host.stdout_text.find("Hit any key"), std::string::npos);
}

// A closed pipe as standard output: the report cannot be written, and the
// run ends with 57 "Device I/O error" instead of the report's own number.
TEST_F(KeyLoop, AReportThatStandardOutputRefusesEndsWithDeviceIoError) {
  host.stdout_console = false;
  host.stdout_fails = true;
  EXPECT_EQ(Run(), std::optional<int>(57));
  EXPECT_EQ(host.stdout_text, "");
}

TEST_F(KeyLoop, AReportOnTheConsoleWaitsForOneKey) {
  host.press_when_idle(kKeyDown);  // any key, arrows included, ends the wait
  EXPECT_EQ(Run(), std::optional<int>(53));
  bool hit_any_key = false;
  for (int row = 1; row <= 25; ++row) hit_any_key |= screen().row_text(row, 1, 31) == "Hit any key to return to system";
  EXPECT_TRUE(hit_any_key);
}

}  // namespace
}  // namespace kestrilon::testing
