// MoveDown, MoveUp, MoveLeft, MoveRight and the two column steps. In every
// move the selection changes first, then the title that was selected is
// reprinted normally, then the one reached highlighted, then the tone.
#include "select/navigation.h"

#include "screen/menu_grid.h"

namespace kestrilon {
namespace {
constexpr int kTopRow = 3, kBottomRow = 14, kFirstCol = 3;
}

void MoveDown(Machine& m) {
  Selection& s = m.state.selection;
  m.Step();
  if (s.SelRow < kBottomRow && s.SelIndex < m.state.menu.EntryCount) {
    ++s.SelRow;
    ++s.SelIndex;
    DrawTitleNormal(m, s.SelIndex - 1, s.SelRow - 1, s.SelCol);
    DrawTitleHighlighted(m, s.SelIndex, s.SelRow, s.SelCol);
  } else if (s.SelRow == kBottomRow && s.SelIndex < m.state.menu.EntryCount) {
    m.state.WrapFlag = true;
    ColumnStepRight(m);
  }
  m.PlayTone(kStepTone);
}

void MoveUp(Machine& m) {
  Selection& s = m.state.selection;
  m.Step();
  if (s.SelRow > kTopRow) {
    --s.SelRow;
    --s.SelIndex;
    DrawTitleNormal(m, s.SelIndex + 1, s.SelRow + 1, s.SelCol);
    DrawTitleHighlighted(m, s.SelIndex, s.SelRow, s.SelCol);
  } else if (s.SelIndex > 1) {
    m.state.WrapFlag = true;
    ColumnStepLeft(m);
  }
  m.PlayTone(kStepTone);
}

void MoveLeft(Machine& m) {
  m.Step();
  if (m.state.selection.SelCol > kFirstCol)
    ColumnStepLeft(m);
  else
    m.PlayTone(kStepTone);
}

void MoveRight(Machine& m) {
  m.Step();
  if (m.state.menu.EntryCount - m.state.selection.SelIndex > 11)
    ColumnStepRight(m);
  else
    m.PlayTone(kStepTone);
}

void ColumnStepLeft(Machine& m) {
  Selection& s = m.state.selection;
  m.Step();
  s.SelIndex -= 12;
  s.SelCol -= 16;
  DrawTitleNormal(m, s.SelIndex + 12, s.SelRow, s.SelCol + 16);
  m.Step();
  if (m.state.WrapFlag) {
    s.SelRow += 11;
    s.SelIndex += 11;
    m.state.WrapFlag = false;
  }
  DrawTitleHighlighted(m, s.SelIndex, s.SelRow, s.SelCol);
  m.PlayTone(kStepTone);
}

void ColumnStepRight(Machine& m) {
  Selection& s = m.state.selection;
  m.Step();
  s.SelIndex += 12;
  s.SelCol += 16;
  DrawTitleNormal(m, s.SelIndex - 12, s.SelRow, s.SelCol - 16);
  m.Step();
  if (m.state.WrapFlag) {
    s.SelRow -= 11;
    s.SelIndex -= 11;
    m.state.WrapFlag = false;
  }
  DrawTitleHighlighted(m, s.SelIndex, s.SelRow, s.SelCol);
  m.PlayTone(kStepTone);
}

}  // namespace kestrilon
