// QuickSearch: upper-cases the key (any code above 90 loses 32; a character
// typed beyond ASCII stays as typed, its UTF-8 bytes), adds it to
// the search text unless the text is that very key, then walks down with
// MoveDown from the entry after the selected one, comparing the stored
// (blank-padded) titles' first characters with the search text.
#include "select/quick_search.h"

#include "screen/menu_grid.h"
#include "select/navigation.h"

namespace kestrilon {

namespace {

// One step of the walk: a unit for event delivery, like a handler.
void SearchMoveDown(Machine& m) {
  SearchStep unit(m.state.events);
  MoveDown(m);
}

}  // namespace

Resume QuickSearch(Machine& m, std::string key) {
  // The selection must move only through the search's own steps.
  NavigationHold hold(m.state.events);
  ProgramState& state = m.state;
  Selection& s = state.selection;

  m.Step();
  // A character typed beyond ASCII (several bytes of UTF-8) is compared as
  // typed.
  if (key.size() == 1 && static_cast<unsigned char>(key[0]) > 90)
    key = std::string(1, static_cast<char>(static_cast<unsigned char>(key[0]) - 32));
  m.Step();
  if (state.SearchText != key) state.SearchText += key;

  m.Step();
  if (s.SelIndex < state.menu.EntryCount) {
    SearchMoveDown(m);
    for (int entry = s.SelIndex; entry <= state.menu.EntryCount; ++entry) {
      m.Step();
      const std::string& title = state.menu.Title(entry);
      if (title.compare(0, state.SearchText.size(), state.SearchText) == 0) return Resume::kPollStep;
      SearchMoveDown(m);
    }
  }
  DrawTitleNormal(m, s.SelIndex, s.SelRow, s.SelCol);
  ResetSelection(m);
  return Resume::kLoopTop;
}

}  // namespace kestrilon
