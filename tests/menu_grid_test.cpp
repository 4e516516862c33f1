// The button grid as start-up leaves it: every cell of the screen, the titles
// in the table, and the click of each button.
#include <gtest/gtest.h>

#include "grid_expectation.h"
#include "program_fixture.h"

namespace kestrilon::testing {
namespace {

constexpr double kClickHz = 854;
constexpr Micros kClickMicros = 1717;  // 0.05 tick: one 1/32-tick step of 1/18.2 s

// A title of `length` characters that starts with "#" and the entry number,
// so that no two titles look alike on screen.
std::string TitleOf(int entry, std::size_t length) {
  std::string title = "#" + std::to_string(entry);
  for (char ch = 'a'; title.size() < length; ch = ch == 'z' ? 'a' : static_cast<char>(ch + 1)) title += ch;
  return title.substr(0, length);
}

// Entry i gets a title of lengths[(i - 1) mod size]; 0 gives an empty one.
std::vector<std::string> Titles(int entries, const std::vector<std::size_t>& lengths) {
  std::vector<std::string> titles;
  for (int i = 1; i <= entries; ++i) titles.push_back(TitleOf(i, lengths[(i - 1) % lengths.size()]));
  return titles;
}

struct GridCase {
  std::string name;
  std::vector<std::string> titles;  // the menu file's lines, each all title
  // Cells this case is about, stated outright (backdrop cells included).
  std::vector<PaintedCell> cells;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

const Cell kShadow = C(178, 7, 0), kFill = C(178, 15, 0), kFrameSide = C(179, 0, 4);
const Cell kUpperEdge = C(223, 15, 7), kLowerEdge = C(220, 8, 7), kCorner = C(219, 8, 7);
const Cell kLeftSide = C(221, 15, 7), kRightSide = C(222, 8, 7), kTabRightSide = C(219, 8, 1);

Cell Lit(char ch) { return C(static_cast<unsigned char>(ch), 14, 0, true); }
Cell Face(char ch) { return C(static_cast<unsigned char>(ch), 0, 7); }

const std::vector<GridCase> kGridCases = {
    {"Empty", {}, {{3, 2, kUpperEdge}, {3, 3, kLowerEdge}, {3, 15, kTabRightSide}, {5, 4, kFill}}},
    {"OneTitleOfFive",
     {"Files"},
     {{3, 2, kLeftSide}, {3, 3, Lit('F')}, {3, 7, Lit('s')}, {3, 8, Lit(' ')}, {3, 14, Lit(' ')},
      {3, 15, kRightSide}, {4, 2, kUpperEdge}, {4, 15, kCorner}, {5, 4, kShadow}, {5, 16, kShadow},
      {3, 16, kShadow}, {4, 16, kShadow}, {5, 3, kFill}, {5, 17, kFill}}},
    // Entries 4, 8 and 12 empty; 13 opens column 2.
    {"ThirteenWithGaps",
     Titles(13, {5, 12, 20, 0}),
     {{5, 14, Face(TitleOf(3, 20)[11])}, {5, 15, kRightSide}, {6, 2, kUpperEdge}, {7, 2, kLeftSide},
      {14, 2, kUpperEdge}, {15, 4, kShadow}, {16, 4, kFill}, {3, 18, kLeftSide}, {3, 19, Face('#')},
      {4, 18, kUpperEdge}, {5, 20, kShadow}, {5, 32, kShadow}}},
    // Columns 1 and 2 full; column 3 holds entries 25 to 30 on rows 3 to 8.
    {"Thirty",
     Titles(30, {8}),
     {{3, 3, Lit('#')}, {3, 34, kLeftSide}, {8, 34, kLeftSide}, {8, 35, Face('#')}, {9, 34, kUpperEdge},
      {9, 35, kLowerEdge}, {9, 47, kCorner}, {10, 36, kShadow}, {10, 48, kShadow}, {9, 48, kShadow},
      {3, 48, kShadow}, {4, 48, kShadow}, {11, 36, kFill}, {10, 35, kFill}, {3, 50, kUpperEdge},
      {3, 51, kLowerEdge}, {3, 62, kLowerEdge}, {3, 63, kTabRightSide}, {4, 52, kShadow}, {3, 66, kUpperEdge},
      {3, 77, kLowerEdge}, {3, 79, kTabRightSide}, {4, 68, kShadow}, {4, 79, kShadow}}},
    {"SixtyFull",
     Titles(60, {12}),
     {{14, 79, kRightSide}, {15, 66, kUpperEdge}, {15, 79, kCorner}, {16, 68, kShadow}, {16, 79, kShadow},
      {16, 67, kFill}, {16, 80, kFrameSide}, {15, 80, kFrameSide}, {3, 80, kFrameSide}, {16, 64, kShadow},
      {16, 65, kFill}, {15, 64, kShadow}}},
    // Empty titles at 5, 12, 19, ... 54; lengths 12, 5 and 20 in turn.
    {"SixtyWithGaps", Titles(60, {12, 5, 20, 12, 0, 20, 5}), {{14, 2, kUpperEdge}, {15, 16, kShadow}}},
    {"EntryFiveEmpty",
     {"One", "Two", "Three", "Four", "", "Six"},
     {{7, 2, kUpperEdge}, {7, 3, kLowerEdge}, {7, 14, kLowerEdge}, {7, 15, kCorner}, {7, 16, kShadow},
      {8, 2, kLeftSide}, {8, 3, Face('S')}, {8, 15, kRightSide}, {8, 16, kShadow}, {9, 2, kUpperEdge},
      {10, 4, kShadow}, {10, 16, kShadow}}},
    {"EntryOneEmpty",
     {"", "Two", "Three"},
     {{3, 2, kUpperEdge}, {3, 3, kLowerEdge}, {3, 14, kLowerEdge}, {3, 15, kTabRightSide}, {4, 2, kLeftSide},
      {4, 3, Face('T')}}},
    // Control bytes are characters like any other: the screen shows them.
    {"ControlBytesInTitles",
     {"\x1b[2J\x1b[31m", "\a\b\t\n\x01\x7f\xff\x1b"},
     {{3, 3, Lit('\x1b')}, {3, 4, Lit('[')}, {3, 7, Lit('\x1b')}, {4, 3, Face('\a')}, {4, 6, Face('\n')},
      {4, 9, Face('\xff')}, {4, 10, Face('\x1b')}, {4, 11, Face(' ')}, {4, 15, kRightSide}}},
};

// What one start-up showed, from the moment the events are armed to the
// moment the key loop first waits for a key.
struct Observed {
  TextScreen before_grid;             // the last step before the first slot is counted
  std::vector<int> slot_after_click;  // the slot counter at the step after each click
  std::vector<TextScreen> after_click;
  TextScreen shown;  // the screen the user waits on
};

class MenuGrid : public ProgramTest, public ::testing::WithParamInterface<GridCase> {
 protected:
  const std::vector<std::string>& titles() const { return GetParam().titles; }

  Observed StartUp() {
    Menu(titles());
    Observed seen;
    host.on_step = [&](long) {
      if (state().events[KeyEvent::kLeft].armed && state().SlotCounter == 0) seen.before_grid = screen();
      if (host.tones.size() > seen.after_click.size()) {
        seen.slot_after_click.push_back(state().SlotCounter);
        seen.after_click.push_back(screen());
      }
      if (host.idle_waits() > 0) {
        seen.shown = screen();
        throw ScriptExhausted{};  // the run ends here
      }
    };
    EXPECT_FALSE(Run().has_value());
    return seen;
  }
};

TEST_P(MenuGrid, TheScreenIsTheBackdropWithTheButtonsDrawnOverIt) {
  const Observed seen = StartUp();
  EXPECT_EQ(ScreenDiff(ExpectedStartScreen(seen.before_grid, titles()), seen.shown), "");
  for (const auto& [row, col, cell] : GetParam().cells)
    EXPECT_EQ(Describe(seen.shown.at(row, col)), Describe(cell)) << "at row " << row << ", column " << col;
  EXPECT_EQ(state().selection.SelIndex, 1);
  EXPECT_EQ(state().selection.SelRow, 3);
  EXPECT_EQ(state().selection.SelCol, 3);
}

TEST_P(MenuGrid, ShortTitlesAreFilledToTwelveInTheTable) {
  StartUp();
  EXPECT_EQ(state().menu.EntryCount, static_cast<int>(titles().size()));
  for (int entry = 1; entry <= kMaxEntries; ++entry) {
    const std::string want = entry <= static_cast<int>(titles().size()) ? Padded(titles()[entry - 1]) : "";
    EXPECT_EQ(state().menu.Title(entry), want) << "entry " << entry;
  }
  EXPECT_EQ(state().SlotCounter, 60);
}

TEST_P(MenuGrid, EachButtonIsFollowedByItsClick) {
  const Observed seen = StartUp();
  const std::vector<int> drawn = DrawnEntries(titles());
  ASSERT_EQ(host.tones.size(), drawn.size());
  for (std::size_t n = 0; n < drawn.size(); ++n) {
    SCOPED_TRACE("click " + std::to_string(n + 1) + ", entry " + std::to_string(drawn[n]));
    EXPECT_EQ(host.tones[n].frequency_hz, kClickHz);
    EXPECT_EQ(host.tones[n].length, kClickMicros);
    if (n > 0) {
      EXPECT_EQ(host.tones[n].start, host.tones[n - 1].start + host.tones[n - 1].length);
    }
    // The click comes once its button is complete and before the next one
    // has begun.
    EXPECT_EQ(seen.slot_after_click[n], drawn[n]);
    EXPECT_EQ(ScreenDiff(WithButtons(seen.before_grid, titles(), n + 1), seen.after_click[n]), "");
  }
}

INSTANTIATE_TEST_SUITE_P(MenuGrid, MenuGrid, ::testing::ValuesIn(kGridCases),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace kestrilon::testing
