#include "select/click_selection.h"

#include "screen/menu_grid.h"

namespace kestrilon {

void SelectClickedEntry(Machine& m) {
  m.Step();
  const int entry = EntryButtonAt(m.state.events.click_row, m.state.events.click_col);
  if (!HasButton(m.state.menu, entry)) return;
  Selection& s = m.state.selection;
  m.Step();
  if (entry == s.SelIndex) {
    m.TypeAhead(kKeyEnter);
    return;
  }
  const Selection left = s;
  s = Selection{entry, TitleRow(entry), TitleCol(entry)};
  DrawTitleNormal(m, left.SelIndex, left.SelRow, left.SelCol);
  DrawTitleHighlighted(m, s.SelIndex, s.SelRow, s.SelCol);
  m.PlayTone(kStepTone);
}

}  // namespace kestrilon
