// The backdrop: the decorated screen behind the menu (red frame, title and
// credits bars, the five tabs over the button columns, a stippled fill and
// three raised panels), held as one text of escape sequences for the
// console device.
#pragma once

#include <string>

namespace kestrilon {

// Appends the backdrop text to `text`: 36 pieces, 0 to 35. Piece 0 homes
// the cursor, sets a black background and clears the screen; every later
// piece carries a cursor position for row k (k = 1 to 35, column 0) and then
// restores the position the piece before it saved, so the pieces paint rows
// 1 to 24 in reading order. The text has no line ends: it relies on the
// console device wrapping immediately after column 80. It ends by resetting
// the colour and leaving the cursor at row 25, column 1.
void BuildBackdrop(std::string& text);

}  // namespace kestrilon
