// The help screen: its text cell by cell, the chirp, F1 dead and the arrows
// live while it is up, and the restart that any polled key makes, from every
// place F1 can come from.
#include "side_screens/help_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "side_screens_support.h"

namespace kestrilon::testing {
namespace {

const char* const kHelpRows[16] = {
    "",
    "",
    "      -----------------------Kestrilon HELP File ----------------------",
    "",
    "      To make a selection, use the arrow keys to find the appropriate",
    "      application to run and then press <Enter>.. The selected application",
    "      will then begin.",
    "",
    "      An Alpha-Quik-Search can also be performed, in one of two ways.",
    "",
    "      The first is to type the first letter of the application. This will",
    "      cycle to each location that begins with that letter. <Enter> to run.",
    "",
    "      The second is to continue typing the Application name, and Kestrilon",
    "      will soon find it. Then press <Enter>, and the selected application",
    "      will be run.",
};

TextScreen HelpScreen() {
  TextScreen screen = Filled(kHelpBlank);
  for (int row = 1; row <= 16; ++row) Paint(screen, row, 1, kHelpRows[row - 1], 0, 2);
  return screen;
}

TEST(HelpScreen, ClearsChirpsAndWritesSixteenLinesInBlackOnGreen) {
  Session run(NumberedMenu(5));
  run.host.press_when_idle(kKeyF1);
  TextScreen at_first_chirp;
  run.Do([&] { at_first_chirp = run.host.screen(); },
         [&] { return !run.helps.empty() && run.host.tones.size() == run.helps[0].entered.tones + 1; });
  run.RunToTheLastWait();

  ASSERT_EQ(run.helps.size(), 1u);
  // The screen was cleared before the chirp began and the text came after.
  EXPECT_EQ(Differences(at_first_chirp, Filled(kHelpBlank)), "");
  EXPECT_EQ(Differences(run.host.screen(), HelpScreen()), "");
  EXPECT_EQ(run.m().print.row, 17);
  EXPECT_EQ(run.m().print.col, 1);

  EXPECT_EQ(run.host.tones.size(), run.helps[0].entered.tones + 3);
  ExpectChirps(run.host.tones, run.helps[0].entered.tones, 1);
  EXPECT_EQ(HelpText.size(), 16u);
  for (int row = 1; row <= 16; ++row) EXPECT_EQ(HelpText[row - 1], kHelpRows[row - 1]) << "row " << row;
}

TEST(HelpScreen, F1DoesNothingWhileItIsUp) {
  Session run(NumberedMenu(5));
  run.host.press_when_idle(kKeyF1);
  run.Press(kKeyF1, [&] { return run.HelpRowsWritten(8); });
  std::uint64_t version_when_shown = 0;
  run.Do([&] { version_when_shown = run.host.screen().version(); }, [&] { return run.HelpShown(); });
  run.Press(kKeyF1, [&] { return run.HelpShown(); });
  run.RunToTheLastWait();

  EXPECT_TRUE(run.all_cues_given());
  ASSERT_EQ(run.helps.size(), 1u);
  EXPECT_EQ(Differences(run.host.screen(), HelpScreen()), "");
  EXPECT_EQ(run.host.screen().version(), version_when_shown) << "something was redrawn";
  EXPECT_EQ(run.host.tones.size(), run.helps[0].entered.tones + 3) << "one chirp only";
  // Held, never delivered; the restart would drop it.
  EXPECT_TRUE(run.state().events[KeyEvent::kF1].pending);
}

// An arrow runs its handler on the help screen, whether the text is still
// being written or finished: the two titles are reprinted at their grid
// places, the text goes on at its own rows in its own colours, and the wait
// goes on.
TEST(HelpScreen, ArrowsMoveTheSelectionOverItWithoutEndingTheWait) {
  struct Title {
    int entry;
    bool highlighted;
  };
  struct Case {
    const char* name;
    int rows_written;  // when the arrow arrives
    Key arrow;
    Selection after;
    std::vector<Title> shown;  // titles that show over the text at the end
  };
  const Case cases[] = {
      {"down once the text is up", 16, kKeyDown, {2, 4, 3}, {{1, false}, {2, true}}},
      {"right once the text is up", 16, kKeyRight, {13, 3, 19}, {{1, false}, {13, true}}},
      {"down after eight lines", 8, kKeyDown, {2, 4, 3}, {{1, false}, {2, true}}},
      // Line 3 is written after the handler, over the title it reprinted.
      {"down after two lines", 2, kKeyDown, {2, 4, 3}, {{2, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run(NumberedMenu(13));
    run.host.press_when_idle(kKeyF1);
    run.Press(c.arrow, [&] { return run.HelpRowsWritten(c.rows_written); });
    run.RunToTheLastWait();

    EXPECT_TRUE(run.all_cues_given());
    ASSERT_EQ(run.helps.size(), 1u);
    EXPECT_EQ(run.starts.size(), 1u) << "the wait ended";
    TextScreen expected = HelpScreen();
    for (const Title& title : c.shown) PaintTitle(expected, title.entry, title.highlighted);
    EXPECT_EQ(Differences(run.host.screen(), expected), "");
    const Selection& selection = run.state().selection;
    EXPECT_EQ(selection.SelIndex, c.after.SelIndex);
    EXPECT_EQ(selection.SelRow, c.after.SelRow);
    EXPECT_EQ(selection.SelCol, c.after.SelCol);
    EXPECT_EQ(Frequencies(run.host.tones, run.helps[0].entered.tones, run.host.tones.size()),
              (std::vector<double>{kChirpHz[0], kChirpHz[1], kChirpHz[2], kStepToneHz}));
    EXPECT_EQ(run.m().print.row, 17);
    EXPECT_EQ(run.m().print.col, 1);
    EXPECT_EQ(run.m().print.fg, 0);
    EXPECT_EQ(run.m().print.bg, 2);
  }
}

// F1 from each place it can come from shows the help screen and abandons
// that work; an arrow still moves the selection; any polled key, ordinary or
// extended, is consumed and restarts the program, which shows the same menu
// screen as at its first start, entry 1 highlighted.
TEST(HelpScreen, ComesFromAnywhereAndAnyPolledKeyRestarts) {
  struct Case {
    const char* name;
    std::function<void(Session&)> call_help;
    int selected;  // when F1 came
    Key ending_key;
    int blanker_chirps;  // heard before the help screen
  };
  const auto from_key_loop = [](Session& run) { run.host.press_when_idle(kKeyF1); };
  const auto from_blanker = [](bool (Session::*point)(int), int pass) {
    return [point, pass](Session& run) { run.Press(kKeyF1, [&run, point, pass] { return (run.*point)(pass); }); };
  };
  const Case cases[] = {
      {"key loop, x", from_key_loop, 1, Key::Char('x'), 0},
      {"key loop, blank", from_key_loop, 1, Key::Char(' '), 0},
      {"key loop, Enter", from_key_loop, 1, kKeyEnter, 0},
      {"key loop, Esc", from_key_loop, 1, kKeyEsc, 0},
      {"key loop, F2", from_key_loop, 1, Key::Extended(scan::kF2), 0},
      {"key loop, Home", from_key_loop, 1, Key::Extended(scan::kHome), 0},
      {"key loop, a character typed beyond ASCII", from_key_loop, 1, Key::Unicode(U'\u20AC'), 0},
      // No title begins with Z: the search walks to the last entry unless
      // something stops it. F1 arrives when it has reached entry 9.
      {"quick search",
       [](Session& run) {
         run.host.type_when_idle("z");
         run.Press(kKeyF1, [&run] { return run.state().SearchText == "Z" && run.state().selection.SelIndex == 9; });
       },
       9, Key::Char('x'), 0},
      {"blanker, box half drawn", from_blanker(&Session::BoxHalfDrawn, 1), 1, Key::Char('x'), 3},
      {"blanker, first pause", from_blanker(&Session::InBlankPause, 1), 1, Key::Extended(scan::kF2), 3},
      {"blanker, second pause", from_blanker(&Session::InBlankPause, 2), 1, kKeyEnter, 6},
      {"blanker, dark screen", from_blanker(&Session::DarkAfter, 2), 1, Key::Char('x'), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run(NumberedMenu(20));
    c.call_help(run);
    TextScreen help_shown;
    run.Do([&] { help_shown = run.host.screen(); }, [&] { return run.HelpShown(); });
    // Both arrive at the poll step that follows the text: the arrow's
    // handler runs first, then the poll finds the key.
    run.Press(kKeyDown, [&] { return run.HelpShown(); });
    run.Press(c.ending_key, [&] { return run.HelpShown(); });
    run.Stop([&] { return run.MenuReady(1); });
    run.RunToStop();

    EXPECT_TRUE(run.all_cues_given());
    ASSERT_EQ(run.helps.size(), 1u);
    ASSERT_EQ(run.starts.size(), 2u);
    ASSERT_EQ(run.restarts.size(), 1u);
    EXPECT_EQ(Differences(help_shown, HelpScreen()), "");
    // The interrupted work was abandoned where it stood: a search stopped
    // at the entry it had reached, the blanker did not finish its passes.
    EXPECT_EQ(run.helps[0].selection.SelIndex, c.selected);
    EXPECT_EQ(CountTones(run.host.tones, kChirpHz[0], run.starts[0].ready.tones), c.blanker_chirps + 1);
    // The interrupted work made no sound after F1, and nothing but the
    // arrow's step tone came between the chirp and the restart.
    EXPECT_EQ(Frequencies(run.host.tones, run.helps[0].entered.tones, run.restarts[0].tones),
              (std::vector<double>{kChirpHz[0], kChirpHz[1], kChirpHz[2], kStepToneHz}));
    // The key was found by the poll and consumed: the restarted program
    // neither launched, quit nor searched, and shows its menu as the first
    // start did, with entry 1 highlighted.
    EXPECT_EQ(Differences(run.starts[1].menu, run.starts[0].menu), "");
    const Cell& first_title = run.starts[1].menu.at(3, 3);
    EXPECT_TRUE(IsHighlightCell(first_title));
    EXPECT_EQ(CountTones(run.host.tones, kStepToneHz, run.restarts[0].tones), 0);
    EXPECT_EQ(run.state().selection.SelIndex, 1);
    EXPECT_TRUE(run.state().SearchText.empty());
    EXPECT_TRUE(run.m().typeahead.empty());
    EXPECT_FALSE(run.state().events.help_active);
    EXPECT_EQ(FilesWritten(run.host), 0);
  }
}

TEST(HelpScreen, TheRestartReadsTheMenuFileAfresh) {
  Session run(NumberedMenu(3));
  run.host.press_when_idle(kKeyF1);
  run.Do([&] { run.host.write_file("MENU.DAT", MenuFile(NumberedMenu(4))); }, [&] { return run.HelpShown(); });
  run.Press(Key::Char('x'), [&] { return run.HelpShown(); });
  run.Stop([&] { return run.MenuReady(1); });
  run.RunToStop();

  ASSERT_EQ(run.starts.size(), 2u);
  EXPECT_EQ(run.state().menu.EntryCount, 4);
  EXPECT_NE(run.starts[0].menu.row_text(TitleRow(4), TitleCol(4), TitleCol(4) + 11), GridTitle(4));
  EXPECT_EQ(run.starts[1].menu.row_text(TitleRow(4), TitleCol(4), TitleCol(4) + 11), GridTitle(4));
}

}  // namespace
}  // namespace kestrilon::testing
