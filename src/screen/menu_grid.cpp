// PadTitles, DrawMenuGrid and its buttons, ResetSelection and the two title prints.
// The grid is drawn column by column, top to bottom; each button overwrites
// the lower edge and shadow of the one above it, so a run of titles reads as
// one raised block.
#include "screen/menu_grid.h"
#include "platform/pc.h"

#include <string>

namespace kestrilon {
namespace {

using namespace glyph;
constexpr int kFirstLowerEdgeRow = 4, kLastLowerEdgeRow = 15;
constexpr int kFirstLeftEdge = 2, kColumnPitch = 16, kColumns = 5;

// The part of a title a button shows: its first 12 characters, or for a
// UTF-8 menu the characters that fit 12 cells, filled with blanks to 12.
std::string ShownTitle(const MenuTable& menu, int entry) {
  const std::string& title = menu.Title(entry);
  if (menu.encoding == TextEncoding::kUtf8) return FitToCells(title, kTitleWidth);
  return title.substr(0, std::min<std::size_t>(title.size(), kTitleWidth));
}

std::string_view Glyph(const unsigned char& ch) { return {reinterpret_cast<const char*>(&ch), 1}; }

}  // namespace

void PadTitle(std::string& title, TextEncoding encoding) {
  const std::size_t width = encoding == TextEncoding::kUtf8 ? CellsOfText(title) : title.size();
  if (width < kTitleWidth) title.append(kTitleWidth - width, ' ');
}

void PadTitles(MenuTable& menu) {
  for (int entry = 1; entry <= kMaxEntries; ++entry) {
    std::string& title = menu.Title(entry);
    if (!title.empty()) PadTitle(title, menu.encoding);
  }
}

void DrawMenuGrid(Machine& m) {
  for (int left = 2; left <= 70; left += 16) {
    m.Step();
    DrawColumn(m, left);
  }
}

void DrawColumn(Machine& m, int left) {
  for (int row = kFirstLowerEdgeRow; row <= kLastLowerEdgeRow; ++row) {
    m.Step();
    const int entry = ++m.state.SlotCounter;
    if (m.state.menu.Title(entry).empty()) continue;
    DrawButton(m, entry, row, left);
  }
}

void DrawButton(Machine& m, int entry, int lower_edge_row, int left) {
  const int title_row = lower_edge_row - 1;
  const int last_shadow_col = left < 55 ? left + 14 : left + 13;
  m.SetColour(15, 7);
  m.MoveCursor(title_row, left);
  m.PrintText(Glyph(kLeftHalfBlock));
  m.SetColour(0, 7);
  m.MoveCursor(title_row, left + 1);
  m.PrintMenuText(ShownTitle(m.state.menu, entry));
  m.SetColour(8, 7);
  m.PrintText(Glyph(kRightHalfBlock));
  m.SetColour(15, 7);
  m.MoveCursor(lower_edge_row, left);
  m.PrintText(Glyph(kUpperHalfBlock));
  m.SetColour(8, 7);
  for (int col = left + 1; col <= left + 12; ++col) {
    m.MoveCursor(lower_edge_row, col);
    m.PrintText(Glyph(kLowerHalfBlock));
  }
  m.PrintText(Glyph(kFullBlock));
  m.SetColour(7, 0);
  for (int col = left + 2; col <= last_shadow_col; ++col) {
    m.MoveCursor(lower_edge_row + 1, col);
    m.PrintText(Glyph(kDarkShade), true);
  }
  m.PlayTone(kButtonClick);
}

int EntryButtonAt(int row, int col) {
  const int top = TitleRow(1), bottom = TitleRow(kSlotsPerColumn);
  if (row < top || row > bottom || col < kFirstLeftEdge) return 0;
  const int column = (col - kFirstLeftEdge) / kColumnPitch;  // from 0
  const int left = kFirstLeftEdge + kColumnPitch * column;
  // Past the right frame cell: the shadow column and the gap to the next.
  if (column >= kColumns || col > left + kTitleWidth + 1) return 0;
  return column * kSlotsPerColumn + (row - top) + 1;
}

bool HasButton(const MenuTable& menu, int entry) {
  return entry >= 1 && entry <= menu.EntryCount && !menu.Title(entry).empty();
}

void ResetSelection(Machine& m) {
  // Arrow handlers may act once the selection is set, but not before entry
  // 1 has been drawn highlighted, or two titles would end up highlighted.
  NavigationHold hold(m.state.events);
  m.Step();
  m.state.selection = Selection{1, 3, 3};
  DrawTitleHighlighted(m, 1, 3, 3);
}

void DrawTitleNormal(Machine& m, int entry, int row, int col) {
  m.SetColour(0, 7);
  m.MoveCursor(row, col);
  m.PrintMenuText(ShownTitle(m.state.menu, entry));
}

void DrawTitleHighlighted(Machine& m, int entry, int row, int col) {
  // The highlight is where the user's attention is: the focus follows it,
  // also onto an entry whose empty title shows no highlight.
  m.without_step().SetFocus(row, col);
  m.MoveCursor(row, col);
  m.SetColour(m.state.HighlightColour.fg, m.state.HighlightColour.bg);
  m.PrintMenuText(ShownTitle(m.state.menu, entry));
}

}  // namespace kestrilon
