// Where the renderer puts the terminal's cursor, and how the terminal host
// shows it: hidden on the focus (the highlighted title, the end of the help
// text, the blanker's box) while the program waits, shown at the input
// position with the mode's shape while a line is typed in. The program runs
// on the fake host; its screen is then painted as the terminal host paints it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "control/program.h"
#include "fake_host.h"
#include "host/common/renderer.h"
#include "host/common/terminal_cursor.h"

namespace kestrilon {

// How GoogleTest shows a placement in a failure (found by argument lookup).
void PrintTo(const CursorPlacement& placement, std::ostream* out);
void PrintTo(const CursorPlacement& placement, std::ostream* out) {
  *out << "row " << placement.row << " col " << placement.col << (placement.visible ? " shown " : " hidden ")
       << (placement.shape == CursorShape::kInsert ? "insert" : "overtype");
}

namespace {

using testing::FakeHost;
using testing::Keys;
using testing::MenuFile;
using testing::ScriptExhausted;

// Keeps the last placement a paint sent, and how many paints sent one.
class CursorLog : public RunSink {
 public:
  void draw_run(int, int, RunStyle, std::string_view) override {}
  void place_cursor(const CursorPlacement& placement) override {
    last = placement;
    ++placements;
  }
  std::optional<CursorPlacement> last;
  int placements = 0;
};

constexpr CursorPlacement Hidden(int row, int col) { return CursorPlacement{row, col, false, CursorShape::kOvertype}; }

TEST(CursorPlacement, EveryPaintSendsTheFocusOrTheTypingCursor) {
  TextScreen screen;
  ScreenRenderer renderer(BlinkMode::kTerminal);
  CursorLog log;
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.last, Hidden(1, 1));

  // A new focus alone is something to paint.
  screen.set_focus(7, 35);
  ASSERT_TRUE(renderer.needs_paint(screen, false));
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.last, Hidden(7, 35));
  screen.set_focus(7, 35);
  EXPECT_FALSE(renderer.needs_paint(screen, false)) << "the same focus again changes nothing";

  // The typing cursor, while shown, wins over the focus.
  screen.show_cursor(true, 1, 9, CursorShape::kInsert);
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.last, (CursorPlacement{1, 9, true, CursorShape::kInsert}));
  screen.show_cursor(false);
  renderer.paint(screen, false, log);
  EXPECT_EQ(log.last, Hidden(7, 35));
  EXPECT_EQ(log.placements, 4);
}

TEST(CursorPlacement, ABlinkToggleKeepsTheCursorOnTheFocus) {
  // A toggle draws only the blinking cells; the cursor must not stay where
  // the last of them was drawn.
  TextScreen screen;
  screen.set(3, 3, Cell{'A', 14, 0, true});
  screen.set_focus(3, 3);
  ScreenRenderer renderer(BlinkMode::kSoftware);
  CursorLog log;
  renderer.paint(screen, false, log);
  ASSERT_TRUE(renderer.needs_paint(screen, true));
  log.last.reset();
  renderer.paint(screen, true, log);
  EXPECT_EQ(log.last, Hidden(3, 3));
}

TEST(CursorPlacement, TheTerminalShowsTheModeByShapeOrVisibility) {
  const CursorPlacement overtype{1, 7, true, CursorShape::kOvertype};
  const CursorPlacement insert{1, 7, true, CursorShape::kInsert};
  const struct {
    CursorPlacement placement;
    bool has_shape_control;
    TerminalCursor look;
  } kCases[] = {
      {Hidden(3, 3), true, {0, -1}},
      {Hidden(3, 3), false, {0, -1}},
      {overtype, true, {1, kCursorStyleUnderline}},
      {insert, true, {1, kCursorStyleBlock}},
      {overtype, false, {1, -1}},
      {insert, false, {2, -1}},
  };
  for (const auto& c : kCases) {
    const TerminalCursor look = ChooseTerminalCursor(c.placement, c.has_shape_control);
    EXPECT_EQ(look, c.look) << "shown " << c.placement.visible << " insert "
                            << (c.placement.shape == CursorShape::kInsert) << " control " << c.has_shape_control
                            << ": got " << look.visibility << "/" << look.style;
  }
}

// A menu of 14 entries: column 1 full, entries 13 and 14 in column 2.
// Entry 3 asks for a parameter for "edit".
std::vector<std::string> FourteenEntries() {
  std::vector<std::string> lines = {"Alpha,a", "Bravo,b", "Ed-,edit"};
  for (int i = 4; i <= 12; ++i) lines.push_back("Item " + std::to_string(i) + ",i");
  lines.push_back("Mike,m");
  lines.push_back("November,n");
  return lines;
}

// Runs the program on the fake host with one group of keys for each time it
// waits, until it waits with nothing left (or, with `until_blanked`, until it
// waits for a key after the blanker); then paints its screen.
CursorPlacement PlacementAfter(const std::vector<std::vector<Key>>& groups, bool until_blanked = false) {
  FakeHost host;
  host.write_file("MENU.DAT", MenuFile(FourteenEntries()));
  for (const auto& group : groups) host.press_when_idle(group);
  host.stop_when_idle = !until_blanked;
  Program program(host);
  EXPECT_THROW(program.Run(), ScriptExhausted) << "the program ended";
  ScreenRenderer renderer(BlinkMode::kSoftware);
  CursorLog log;
  renderer.paint(host.screen_when_exhausted(), false, log);
  return log.last.value_or(CursorPlacement{0, 0, false, CursorShape::kOvertype});
}

TEST(CursorPlacement, TheHiddenCursorFollowsEveryKindOfHighlightChange) {
  const std::vector<Key> f1 = {kKeyF1};
  const std::vector<Key> down = {kKeyDown};
  const std::vector<Key> up = {kKeyUp};
  const std::vector<Key> left = {kKeyLeft};
  const std::vector<Key> right = {kKeyRight};
  const struct {
    const char* what;
    std::vector<std::vector<Key>> groups;
    CursorPlacement placement;
  } kCases[] = {
      {"start-up: entry 1", {}, Hidden(3, 3)},
      {"Down", {down}, Hidden(4, 3)},
      {"Right to entry 13", {right}, Hidden(3, 19)},
      {"Right, then Left back", {right, left}, Hidden(3, 3)},
      {"Right, then Up into column 1's bottom", {right, up}, Hidden(14, 3)},
      {"a search finds Mike", {Keys("M")}, Hidden(3, 19)},
      {"a search runs on to November", {Keys("N")}, Hidden(4, 19)},
      {"a failed search goes back to entry 1", {down, Keys("Z")}, Hidden(3, 3)},
      {"the help screen: after its text", {down, f1}, Hidden(16, 19)},
      {"an arrow on the help screen: the highlight it draws", {f1, down}, Hidden(4, 3)},
      {"a restart from the help screen: entry 1", {down, f1, Keys("q")}, Hidden(3, 3)},
  };
  for (const auto& c : kCases) EXPECT_EQ(PlacementAfter(c.groups), c.placement) << c.what;
}

TEST(CursorPlacement, TwelveDownsCrossIntoTheNextColumn) {
  std::vector<std::vector<Key>> groups(12, std::vector<Key>{kKeyDown});
  EXPECT_EQ(PlacementAfter(groups), Hidden(3, 19));
  groups.pop_back();
  EXPECT_EQ(PlacementAfter(groups), Hidden(14, 3));
}

TEST(CursorPlacement, TheBlankersBoxHoldsTheFocus) {
  // Nothing typed: the key loop runs into the blanker, whose two passes end
  // on a black screen, waiting for a key.
  EXPECT_EQ(PlacementAfter({}, /*until_blanked=*/true), Hidden(11, 17));
}

TEST(CursorPlacement, AtThePromptTheCursorShowsAtTheInputPositionInItsMode) {
  const std::vector<Key> to_ed = {kKeyDown};
  const Key insert = Key::Extended(scan::kInsert);
  const Key home = Key::Extended(scan::kHome);
  // "edit? " fills columns 1 to 6: the line starts in column 7.
  const struct {
    const char* what;
    std::vector<std::vector<Key>> groups;
    CursorPlacement placement;
  } kCases[] = {
      {"an empty line", {to_ed, to_ed, {kKeyEnter}}, {1, 7, true, CursorShape::kOvertype}},
      {"two characters typed", {to_ed, to_ed, {kKeyEnter}, Keys("ab")}, {1, 9, true, CursorShape::kOvertype}},
      {"Ins: a block", {to_ed, to_ed, {kKeyEnter}, Keys("ab"), {insert}}, {1, 9, true, CursorShape::kInsert}},
      {"Home after Ins: overtype again, at the start", {to_ed, to_ed, {kKeyEnter}, Keys("ab"), {insert}, {home}},
       {1, 7, true, CursorShape::kOvertype}},
  };
  for (const auto& c : kCases) EXPECT_EQ(PlacementAfter(c.groups), c.placement) << c.what;
}

}  // namespace
}  // namespace kestrilon
