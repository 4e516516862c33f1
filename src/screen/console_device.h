// The program's console device: an interpreter of the small ANSI subset the
// backdrop text uses, writing into the TextScreen with its own cursor and
// colour (separate from the print services'). It wraps immediately after
// column 80 and scrolls the whole screen below row 25.
//
// Sequences: ESC[r;cH (0 or missing counts as 1; rows up to 35 accepted and
// clamped), ESC[s / ESC[u, ESC[2J, ESC[nD (stops at column 1), ESC[p;...;pm
// with 0, 1 (bright), 5 (blink), 30-37, 40-47. Anything else in a sequence
// is ignored; every other byte is a character.
#pragma once

#include <string_view>

#include "platform/text_screen.h"

namespace kestrilon {

class ConsoleDevice {
 public:
  void Write(std::string_view bytes, TextScreen& screen);

  int row() const { return row_; }
  int col() const { return col_; }
  int foreground() const;  // PC colour 0-15, bright applied
  int background() const { return bg_; }
  bool blink() const { return blink_; }

 private:
  void PutChar(unsigned char ch, TextScreen& screen);
  void Execute(char final_byte, TextScreen& screen);
  void SelectGraphicRendition();
  // `ch` in the device's current colour.
  Cell Coloured(unsigned char ch) const;

  // Cursor and colour of the device. Colours are PC numbers 0-7. The row is
  // 26 only after a character in row 25, column 80, until the next
  // character scrolls the screen.
  int row_ = 1, col_ = 1;
  int saved_row_ = 1, saved_col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool bright_ = false, blink_ = false;

  // Escape-sequence parser state, kept across writes.
  enum class Parse { kText, kEscape, kParameters } parse_ = Parse::kText;
  static constexpr int kMaxParameters = 16;
  int parameters_[kMaxParameters] = {};
  bool parameter_given_[kMaxParameters] = {};
  int parameter_count_ = 0;
};

}  // namespace kestrilon
