// SetColour, MoveCursor, PrintText and ClearScreen: coloured text at the
// print cursor. Rows 1 to 24 scroll; row 25 is reached only by moving the
// cursor there and never scrolls.
#include "platform/errors.h"
#include "platform/pc.h"
#include "screen/machine.h"

namespace kestrilon {
namespace {

constexpr unsigned kLocationSetColour = 0x0010;
constexpr unsigned kLocationMoveCursor = 0x0020;

}  // namespace

Cell Machine::BlankCell() const {
  return Cell{' ', static_cast<std::uint8_t>(print_.fg & 15), static_cast<std::uint8_t>(print_.bg & 7),
              print_.fg >= 16};
}

void Machine::ScrollTextArea() { screen_.ScrollUp(1, kScrollRows, BlankCell()); }

void Machine::SetColour(int fg, int bg) {
  hook_.step();
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) throw FatalError{error::kIllegalFunctionCall, kLocationSetColour};
  print_.fg = fg;
  print_.bg = bg;
}

void Machine::MoveCursor(int row, int col) {
  hook_.step();
  if (row < 1 || row > TextScreen::kRows || col < 1 || col > TextScreen::kCols)
    throw FatalError{error::kIllegalFunctionCall, kLocationMoveCursor};
  print_.row = row;
  print_.col = col;
  print_.wrap_pending = false;
}

// The cursor goes to column 1 of the next row; below row 24 the text area
// scrolls up first and the cursor stays on row 24.
void Machine::NewLine() {
  print_.wrap_pending = false;
  print_.col = 1;
  if (print_.row + 1 > kScrollRows) {
    ScrollTextArea();
    print_.row = kScrollRows;
  } else {
    ++print_.row;
  }
}

// Past the cell just written: the next column, or after column 80 a wrap
// that waits for the next character.
void Machine::AdvanceCursor() {
  if (print_.col == TextScreen::kCols)
    print_.wrap_pending = true;
  else
    ++print_.col;
}

// A text of `cells` that does not fit the rest of the row starts on the
// next one, unless the cursor is already in column 1.
void Machine::StartRowFor(std::size_t cells) {
  const int room = print_.wrap_pending ? 0 : TextScreen::kCols - print_.col + 1;
  if (cells > 0 && static_cast<int>(cells) > room && (print_.col != 1 || print_.wrap_pending)) NewLine();
}

void Machine::PutChar(unsigned char ch) {
  if (print_.wrap_pending) NewLine();
  Cell cell = BlankCell();
  cell.ch = ch;
  screen_.set(print_.row, print_.col, cell);
  AdvanceCursor();
}

void Machine::WriteText(std::string_view text) {
  StartRowFor(text.size());
  for (char ch : text) PutChar(static_cast<unsigned char>(ch));
}

void Machine::PutGlyph(const TextGlyph& glyph) {
  // ASCII is the same byte in both encodings.
  if (glyph.ch < 0x80) return PutChar(static_cast<unsigned char>(glyph.ch));
  if (print_.wrap_pending) NewLine();
  // A wide character never stands half in the last column: that column
  // stays blank and the character starts the next row.
  if (glyph.cells == 2 && print_.col == TextScreen::kCols) PutChar(' ');
  if (print_.wrap_pending) NewLine();
  Cell cell = BlankCell();
  cell.unicode = glyph.ch;
  screen_.set(print_.row, print_.col, cell);
  if (glyph.cells == 2) {
    ++print_.col;
    cell.unicode = kWideTail;
    screen_.set(print_.row, print_.col, cell);
  }
  AdvanceCursor();
}

void Machine::WriteMenuText(std::string_view text) {
  if (state.menu.encoding != TextEncoding::kUtf8) return WriteText(text);
  StartRowFor(CellsOfText(text));
  for (std::size_t pos = 0; pos < text.size();) {
    const TextGlyph glyph = NextGlyph(text, pos);
    PutGlyph(glyph);
    pos += glyph.length;
  }
}

void Machine::PrintMenuText(std::string_view text) {
  hook_.step();
  WriteMenuText(text);
}

void Machine::PrintText(std::string_view text, bool line_end) {
  hook_.step();
  WriteText(text);
  if (line_end) NewLine();
}

void Machine::ClearScreen() {
  hook_.step();
  screen_.Fill(1, TextScreen::kRows, BlankCell());
  print_.row = 1;
  print_.col = 1;
  print_.wrap_pending = false;
}

}  // namespace kestrilon
