// The screen blanker: DrawDoubleBox's geometry, the two passes of the warning
// box (over the menu, then over black), the dark screen, the arrows and keys
// during the passes and the wait, and long runs of help-and-restart and
// blank-and-restart cycles.
#include "side_screens/screen_blanker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "machine_fixture.h"
#include "platform/errors.h"
#include "side_screens_support.h"

namespace kestrilon::testing {
namespace {

// --- DrawDoubleBox on its own ---

// Pictures of the drawn frame over rows top..bottom, columns left..right:
// A B C D the corners (201 187 200 188), | the sides (186), = the runs (205),
// . a cell left alone.
std::uint8_t Glyph(char picture) {
  switch (picture) {
    case 'A': return 201;
    case 'B': return 187;
    case 'C': return 200;
    case 'D': return 188;
    case '|': return 186;
    case '=': return 205;
  }
  return ' ';
}

class BlankerDoubleBox : public MachineTest {};

TEST_F(BlankerDoubleBox, FramesTheRectangleInTheCurrentColours) {
  struct Case {
    std::int16_t left, right, top, bottom;
    std::vector<std::string> picture;
    long steps;  // points where a trapped press can be delivered
  };
  const Case cases[] = {
      {16, 66, 10, 15,
       {"A" + std::string(49, '=') + "B", "|" + std::string(49, '.') + "|", "|" + std::string(49, '.') + "|",
        "|" + std::string(49, '.') + "|", "|" + std::string(49, '.') + "|", "C" + std::string(49, '=') + "D"},
       33},
      {3, 7, 2, 4, {"A===B", "|...|", "C===D"}, 18},
      {1, 80, 1, 3, {"A" + std::string(78, '=') + "B", "|" + std::string(78, '.') + "|", "C" + std::string(78, '=') + "D"},
       18},
      // bottom - top below 2: no side rows.
      {10, 12, 5, 6, {"A=B", "C=D"}, 13},
      {10, 11, 5, 5, {"CD"}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left << "," << c.right << "," << c.top << "," << c.bottom);
    m.without_step().screen() = TextScreen{};
    hook.steps = 0;
    m.SetColour(14, 4);
    const long before = hook.steps;
    DrawDoubleBox(m, c.left, c.right, c.top, c.bottom);
    EXPECT_EQ(hook.steps - before, c.steps);

    TextScreen expected;
    for (std::size_t i = 0; i < c.picture.size(); ++i)
      for (std::size_t j = 0; j < c.picture[i].size(); ++j)
        if (c.picture[i][j] != '.')
          expected.set(c.top + static_cast<int>(i), c.left + static_cast<int>(j),
                       Cell{Glyph(c.picture[i][j]), 14, 4, false});
    EXPECT_EQ(Differences(m.screen, expected), "");
    EXPECT_EQ(m.print.row, c.bottom + 1);
    EXPECT_EQ(m.print.col, 1);
  }
}

TEST_F(BlankerDoubleBox, RightNotBeyondLeftIsAnArgumentOutOfRange) {
  try {
    DrawDoubleBox(m, 20, 20, 5, 8);
    ADD_FAILURE() << "drew a box of negative width";
  } catch (const FatalError& failure) {
    EXPECT_EQ(failure.number, error::kIllegalFunctionCall);
  }
}

// --- The blanker in the running program ---

const std::string kBoxRows[6] = {
    "\xC9" + std::string(49, '\xCD') + "\xBB",
    "\xBA" + std::string(49, ' ') + "\xBA",
    "\xBA        BLANKING SCREEN TO PREVENT DAMAGE        \xBA",
    "\xBA             ANY KEY RESTORES DISPLAY            \xBA",
    "\xBA" + std::string(49, ' ') + "\xBA",
    "\xC8" + std::string(49, '\xCD') + "\xBC",
};

// `under` with the warning box over it: the frame and row 11 in yellow on
// red, the texts of rows 12 to 14 in bright white on red.
TextScreen WithWarningBox(TextScreen under) {
  for (int i = 0; i < 6; ++i) {
    const int row = 10 + i;
    Paint(under, row, 16, kBoxRows[i], 14, 4);
    if (row >= 12 && row <= 14) Paint(under, row, 17, kBoxRows[i].substr(1, 49), 15, 4);
  }
  return under;
}

TEST(ScreenBlanker, TwoPassesOverTheMenuThenOverBlackLeaveTheScreenDark) {
  Session run(NumberedMenu(24));
  TextScreen pass_box[2], dark[2];
  Mark paused[2], cleared[2];
  for (int pass = 1; pass <= 2; ++pass) {
    const int i = pass - 1;
    run.Do([&, i] { pass_box[i] = run.host.screen(), paused[i] = Mark{0, 0, 0, run.host.now()}; },
           [&, pass] { return run.InBlankPause(pass); });
    run.Do([&, i] { dark[i] = run.host.screen(), cleared[i] = Mark{0, 0, 0, run.host.now()}; },
           [&, pass] { return run.DarkAfter(pass); });
  }
  run.RunToTheLastWait();

  EXPECT_TRUE(run.all_cues_given());
  ASSERT_EQ(run.starts.size(), 1u);
  const TextScreen& menu = run.starts[0].menu;
  EXPECT_EQ(Differences(pass_box[0], WithWarningBox(menu)), "");
  EXPECT_EQ(Differences(pass_box[1], WithWarningBox(Filled(kDarkBlank))), "");
  EXPECT_TRUE(IsDark(dark[0]));
  EXPECT_TRUE(IsDark(dark[1]));
  EXPECT_TRUE(IsDark(run.host.screen())) << "the wait keeps the screen dark";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(cleared[i].now - paused[i].now, kBlankPauseMicros) << "pass " << i + 1;

  // After the start's clicks: nine chirp tones per pass and nothing else.
  const std::size_t first = run.starts[0].ready.tones;
  ASSERT_EQ(run.host.tones.size(), first + 18);
  ExpectChirps(run.host.tones, first, 3);
  ExpectChirps(run.host.tones, first + 9, 3);
  EXPECT_EQ(run.state().IdlePolls, kIdleLimitPolls);
}

// An arrow during a pass runs its handler: the selection moves and its two
// titles show over the box; the pass goes on at its own positions and in its
// own colours, clears, and the second pass draws the plain box on black.
TEST(ScreenBlanker, ArrowDuringAPassReprintsTwoTitlesAndThePassGoesOn) {
  struct Case {
    const char* name;
    bool (Session::*point)(int);
  };
  const Case cases[] = {
      {"box half drawn", &Session::BoxHalfDrawn},
      {"pause", &Session::InBlankPause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run(NumberedMenu(24));
    // Entry 20 stands at row 10, column 19: on the box's top side.
    run.host.press_when_idle(kKeyRight);
    for (int i = 0; i < 7; ++i) run.host.press_when_idle(kKeyDown);
    TextScreen at_blanker;
    run.Do([&] { at_blanker = run.host.screen(); }, [&] { return run.Blanking(); });
    run.Press(kKeyDown, [&] { return (run.*c.point)(1); });
    TextScreen before_clear[2];
    for (int pass = 1; pass <= 2; ++pass)
      run.Do([&, pass] { before_clear[pass - 1] = run.host.screen(); }, [&, pass] { return run.AboutToClear(pass); });
    run.RunToTheLastWait();

    EXPECT_TRUE(run.all_cues_given());
    ASSERT_EQ(run.starts.size(), 1u);
    EXPECT_EQ(run.state().selection.SelIndex, 21);
    TextScreen expected = WithWarningBox(at_blanker);
    PaintTitle(expected, 20, false);
    PaintTitle(expected, 21, true);
    EXPECT_EQ(Differences(before_clear[0], expected), "");
    EXPECT_EQ(Differences(before_clear[1], WithWarningBox(Filled(kDarkBlank))), "");
    EXPECT_TRUE(IsDark(run.host.screen()));
    EXPECT_EQ(CountTones(run.host.tones, kStepToneHz), 8 + 1);
    EXPECT_EQ(CountTones(run.host.tones, kChirpHz[0]), 6);
  }
}

TEST(ScreenBlanker, ArrowOnTheDarkScreenDoesNotEndTheWait) {
  Session run(NumberedMenu(24));
  run.Press(kKeyDown, [&] { return run.DarkAfter(2); });
  run.RunToTheLastWait();

  EXPECT_TRUE(run.all_cues_given());
  EXPECT_EQ(run.starts.size(), 1u) << "the wait ended";
  TextScreen expected = Filled(kDarkBlank);
  PaintTitle(expected, 1, false);
  PaintTitle(expected, 2, true);
  EXPECT_EQ(Differences(run.host.screen(), expected), "");
  EXPECT_EQ(run.state().selection.SelIndex, 2);
  EXPECT_EQ(CountTones(run.host.tones, kStepToneHz), 1);
}

// A key typed while the passes run does not shorten them and waits unread;
// the first poll of the wait finds it and restarts at once. The key is
// consumed: the restarted program neither searches, launches nor quits.
TEST(ScreenBlanker, KeyTypedDuringThePassesEndsTheWaitAtItsFirstPoll) {
  struct Case {
    const char* name;
    bool (Session::*point)(int);
    int pass;
    Key key;
    std::size_t unread;  // when the wait begins
  };
  const Case cases[] = {
      {"x in the first pause", &Session::InBlankPause, 1, Key::Char('x'), 1},
      {"a character typed beyond ASCII in the first pause", &Session::InBlankPause, 1, Key::Unicode(U'\u0436'), 1},
      {"Enter while the second box is drawn", &Session::BoxHalfDrawn, 2, kKeyEnter, 1},
      // Typed at the very step of the first poll.
      {"F2 as the wait begins", &Session::DarkAfter, 2, Key::Extended(scan::kF2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run(NumberedMenu(24));
    run.Press(c.key, [&] { return (run.*c.point)(c.pass); });
    TextScreen second_box;
    std::size_t unread_at_wait = 0;
    long waits_at_wait = 0;
    run.Do([&] { second_box = run.host.screen(); }, [&] { return run.InBlankPause(2); });
    run.Do(
        [&] {
          unread_at_wait = run.m().typeahead.size();
          waits_at_wait = run.host.idle_waits();
        },
        [&] { return run.DarkAfter(2); });
    run.Stop([&] { return run.MenuReady(1); });
    run.RunToStop();

    EXPECT_TRUE(run.all_cues_given());
    ASSERT_EQ(run.restarts.size(), 1u);
    ASSERT_EQ(run.starts.size(), 2u);
    EXPECT_EQ(Differences(second_box, WithWarningBox(Filled(kDarkBlank))), "");
    EXPECT_EQ(CountTones(run.host.tones, kChirpHz[0], 0), 6) << "both passes ran";
    EXPECT_EQ(unread_at_wait, c.unread) << "the passes do not poll";
    EXPECT_EQ(run.restarts[0].idle_waits, waits_at_wait) << "the wait waited";
    EXPECT_EQ(Differences(run.starts[1].menu, run.starts[0].menu), "");
    EXPECT_TRUE(run.m().typeahead.empty());
    EXPECT_EQ(CountTones(run.host.tones, kStepToneHz), 0);
    EXPECT_EQ(FilesWritten(run.host), 0);
  }
}

// Help and blanker cycles, alternating, 200 of each: every start looks the
// same from the inside (same stack depth, nothing unread, nothing pending,
// no hold left over) and every cycle of a kind costs the same steps and
// tones, so nothing accumulates from one restart to the next.
TEST(HelpAndBlankCycles, FourHundredRestartsInARowLeaveNothingBehind) {
  constexpr int kCycles = 400;
  Session run(NumberedMenu(60));
  struct AtStart {
    long step;
    std::size_t tones;
    std::uintptr_t frame;
  };
  std::vector<AtStart> at_start;
  std::set<std::size_t> unread, held;
  int helps_shown = 0;
  std::size_t key_pressed_at = 0;  // starts.size() when the cycle's ending key was pressed
  auto watch = run.host.on_step;
  run.host.on_step = [&](long step) {
    watch(step);
    ProgramState& s = run.state();
    const std::size_t start = run.starts.size();
    if (start == 0 || !run.MenuReady(start - 1)) return;
    if (at_start.size() < start) {
      if (start > kCycles) throw StopRun{};
      at_start.push_back({step, run.host.tones.size(), reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))});
      unread.insert(run.m().typeahead.size());
      int pending = 0;
      for (const KeyEventRecord& record : s.events.records) pending += record.pending || record.running;
      held.insert(static_cast<std::size_t>(pending + s.events.navigation_holds + s.events.help_active + s.WrapFlag));
      if (start % 2 == 1) run.host.press_at_step(kKeyF1, step);
      return;
    }
    if (key_pressed_at == start) return;
    const bool help_cycle = start % 2 == 1;
    const bool ready = help_cycle ? run.HelpShown() : run.InBlankPause(1);
    if (!ready) return;
    helps_shown += help_cycle && run.host.screen().row_text(3, 7, 38) == "-----------------------Kestrilon";
    run.host.press_at_step(Key::Char('x'), step);
    key_pressed_at = start;
  };
  run.RunToStop();

  ASSERT_EQ(at_start.size(), static_cast<std::size_t>(kCycles));
  EXPECT_EQ(run.restarts.size(), static_cast<std::size_t>(kCycles));
  EXPECT_EQ(helps_shown, kCycles / 2);
  EXPECT_EQ(CountTones(run.host.tones, kChirpHz[0]), kCycles / 2 * (1 + 6));
  EXPECT_EQ(unread, (std::set<std::size_t>{0}));
  EXPECT_EQ(held, (std::set<std::size_t>{0}));
  for (std::size_t i = 1; i < at_start.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "start " << i + 1);
    ASSERT_EQ(at_start[i].frame, at_start[0].frame) << "the stack grew";
    if (i < 3) continue;
    // Cycle i - 1 against cycle i - 3, the one of the same kind before it.
    ASSERT_EQ(at_start[i].step - at_start[i - 1].step, at_start[i - 2].step - at_start[i - 3].step);
    ASSERT_EQ(at_start[i].tones - at_start[i - 1].tones, at_start[i - 2].tones - at_start[i - 3].tones);
  }
}

}  // namespace
}  // namespace kestrilon::testing
