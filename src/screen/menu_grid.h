// The grid of entry buttons: five columns of twelve slots under the five
// tabs, the Selection and the two ways of printing a title. Entry i's title
// stands at row 3 + (i - 1) mod 12, column 3 + 16 * ((i - 1) div 12).
#pragma once

#include "screen/machine.h"

namespace kestrilon {

inline constexpr int kTitleWidth = 12;
inline constexpr int kSlotsPerColumn = 12;

inline constexpr int TitleRow(int entry) { return 3 + (entry - 1) % kSlotsPerColumn; }
inline constexpr int TitleCol(int entry) { return 3 + 16 * ((entry - 1) / kSlotsPerColumn); }

// The slot whose button covers a screen cell on its title row: the frame's
// left cell, the 12 title cells and the frame's right cell (columns L to
// L + 13 of row 3 to 14). 0 for any other cell.
int EntryButtonAt(int row, int col);
// Whether entry's slot holds a button: an entry the menu file gave, with a
// title.
bool HasButton(const MenuTable& menu, int entry);
// Fills a short title with blanks to 12 characters (12 cells when the menu
// is UTF-8), as the quick search compares the stored titles.
void PadTitle(std::string& title, TextEncoding encoding);

// Every title the menu gave padded with PadTitle, a start-up step before
// the grid is drawn. Empty titles (slots without a button) stay empty.
void PadTitles(MenuTable& menu);
void DrawMenuGrid(Machine& m);
void DrawColumn(Machine& m, int left);
void DrawButton(Machine& m, int entry, int lower_edge_row, int left);
// Entry 1 selected at row 3, column 3 and highlighted.
void ResetSelection(Machine& m);
// The first 12 characters of entry's title at (row, col): black on light
// grey, or in HighlightColour.
void DrawTitleNormal(Machine& m, int entry, int row, int col);
void DrawTitleHighlighted(Machine& m, int entry, int row, int col);

}  // namespace kestrilon
