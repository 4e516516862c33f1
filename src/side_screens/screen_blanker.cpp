// BlankScreen and BlankPause: one pass of the blanker. Three chirps, the red
// warning box with its four rows, a pause that only gives trapped presses
// their chance, then the whole screen cleared to black. The screen is not
// cleared first: the first pass draws over the menu, the second over the
// black screen the first one left.
#include "side_screens/screen_blanker.h"

#include <string_view>

namespace kestrilon {
namespace {

constexpr int kChirpsPerPass = 3;
constexpr std::int16_t kBoxLeft = 16, kBoxRight = 66, kBoxTop = 10, kBoxBottom = 15;
constexpr int kTextCol = kBoxLeft + 1;
constexpr int kBoxFg = 14, kMessageFg = 15, kWarningBg = 4;
constexpr int kDarkFg = 14, kDarkBg = 0;

constexpr std::string_view kBlankRow = "                                                 ";
constexpr std::string_view kBlankingMessage = "        BLANKING SCREEN TO PREVENT DAMAGE        ";
constexpr std::string_view kRestoreMessage = "             ANY KEY RESTORES DISPLAY            ";
static_assert(kBlankRow.size() == kBoxRight - kBoxLeft - 1);
static_assert(kBlankingMessage.size() == kBlankRow.size() && kRestoreMessage.size() == kBlankRow.size());

}  // namespace

void BlankScreen(Machine& m) {
  m.SetColour(kBoxFg, kWarningBg);
  for (int chirp = 1; chirp <= kChirpsPerPass; ++chirp) {
    m.Step();
    m.PlayChirp();
  }
  // The first pass draws the box over the menu, where a click outside it
  // still acts on the menu; the second draws it on the dark screen.
  if (m.state.shows == ScreenShows::kMenu) {
    m.state.shows = ScreenShows::kWarningBox;
    m.state.warning_box = ScreenBox{kBoxTop, kBoxBottom, kBoxLeft, kBoxRight};
  }
  DrawDoubleBox(m, kBoxLeft, kBoxRight, kBoxTop, kBoxBottom);
  // Every row is positioned before it is written, and an arrow handler that
  // runs in between has the colour restored, so the rows keep their places
  // and colours.
  m.MoveCursor(11, kTextCol);
  m.PrintText(kBlankRow);
  m.SetColour(kMessageFg, kWarningBg);
  m.MoveCursor(12, kTextCol);
  m.PrintText(kBlankingMessage);
  m.MoveCursor(13, kTextCol);
  m.PrintText(kRestoreMessage);
  m.MoveCursor(14, kTextCol);
  m.PrintText(kBlankRow);
  // The focus on the box's first text cell, for the pause and, once the
  // screen is black, the wait for a key.
  m.without_step().SetFocus(kBoxTop + 1, kTextCol);
  BlankPause(m);
  m.SetColour(kDarkFg, kDarkBg);
  m.ClearScreen();
  m.state.shows = ScreenShows::kDark;
}

// Empty steps only: the keyboard is not polled, so a key typed now waits in
// the type-ahead queue for the wait that follows the passes.
void BlankPause(Machine& m) { m.PacedPause(kBlankPauseSteps, kBlankPauseMicros); }

}  // namespace kestrilon
