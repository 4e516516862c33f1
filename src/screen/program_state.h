// All of the program's own variables in one value. Every start begins from
// a default-constructed ProgramState (numbers 0, texts empty, no key event
// armed, no file open), and a restart is `state = ProgramState{}`, so
// nothing can be forgotten.
#pragma once

#include <string>

#include "menu/menu_table.h"
#include "platform/pc.h"
#include "screen/key_events.h"

namespace kestrilon {

// The highlighted entry and where its title text starts on screen. Once set,
// SelRow = 3 + (SelIndex - 1) mod 12 and SelCol = 3 + 16 * ((SelIndex - 1) div 12).
// All zeros until the first highlight.
struct Selection {
  int SelIndex = 0;
  int SelRow = 0;
  int SelCol = 0;
};

// What the screen shows, as far as it decides what a mouse click means: the
// menu (also under the parameter prompt, where clicks are ignored), the
// blanker's warning box over it, the dark screen the blanker leaves, or the
// help screen.
enum class ScreenShows { kMenu, kPrompt, kWarningBox, kDark, kHelp };

// A rectangle of screen cells, its edges included.
struct ScreenBox {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  bool Contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
};

struct ProgramState {
  MenuTable menu;  // with EntryCount
  Selection selection;
  Colour HighlightColour;
  std::string BackdropText;
  std::string KeyText;     // the key loop's last poll: empty, one or two characters
  std::string SearchText;  // the quick-search text
  long IdlePolls = 0;      // polls since the top of the key loop
  bool WrapFlag = false;   // set by MoveDown / MoveUp just before a wrapping column step
  int SlotCounter = 0;     // slots drawn so far by the grid drawing
  bool console_open = false;
  KeyEvents events;
  ScreenShows shows = ScreenShows::kMenu;
  ScreenBox warning_box;  // where the blanker's box stands while it shows
};

}  // namespace kestrilon
