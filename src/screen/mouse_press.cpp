#include "screen/mouse_press.h"

#include "screen/menu_grid.h"

namespace kestrilon {
namespace {

// The backdrop's ENTER key picture, its right-hand shadow column included.
constexpr ScreenBox kEnterPanel{17, 21, 61, 74};
// "(F1) Help" at the end of the hint panel's third line, "Then <ENTER>.
// (F1) Help", which starts in column 29 of row 20.
constexpr ScreenBox kHelpWords{20, 20, 44, 52};

}  // namespace

PressMeaning MeaningOfPress(const ProgramState& state, const Key& press) {
  if (state.shows == ScreenShows::kPrompt) return PressMeaning::kNothing;
  if (press.mouse == MouseAction::kWheelUp) return PressMeaning::kUp;
  if (press.mouse == MouseAction::kWheelDown) return PressMeaning::kDown;
  if (press.mouse != MouseAction::kLeftPress) return PressMeaning::kNothing;

  const int row = press.row, col = press.col;
  if (state.shows == ScreenShows::kHelp || state.shows == ScreenShows::kDark) return PressMeaning::kAnyKey;
  if (state.shows == ScreenShows::kWarningBox && state.warning_box.Contains(row, col)) return PressMeaning::kAnyKey;

  if (const int entry = EntryButtonAt(row, col)) {
    // Once the grid stands, a slot without a button is known to be empty;
    // before that the event holds the click and its handler looks again.
    if (state.selection.SelIndex != 0 && !HasButton(state.menu, entry)) return PressMeaning::kNothing;
    return PressMeaning::kEntryClick;
  }
  if (kEnterPanel.Contains(row, col)) return PressMeaning::kEnter;
  if (kHelpWords.Contains(row, col)) return PressMeaning::kF1;
  return PressMeaning::kNothing;
}

std::optional<Key> KeyOfPress(PressMeaning meaning) {
  switch (meaning) {
    case PressMeaning::kEnter: return kKeyEnter;
    case PressMeaning::kF1: return kKeyF1;
    case PressMeaning::kDown: return kKeyDown;
    case PressMeaning::kUp: return kKeyUp;
    default: return std::nullopt;
  }
}

}  // namespace kestrilon
