// DrawDoubleBox: a double-line frame in the current colours. Corners first,
// then the two sides row by row, then the top and bottom runs. Each write is
// positioned and ends with a line end, so the print cursor is left at
// column 1 of the row below the bottom side. The caller gives left < right.
#include <string>

#include "platform/errors.h"
#include "platform/pc.h"
#include "side_screens/screen_blanker.h"

namespace kestrilon {
namespace {

constexpr char kTopLeft = static_cast<char>(glyph::kDoubleDownRight);
constexpr char kTopRight = static_cast<char>(glyph::kDoubleDownLeft);
constexpr char kBottomLeft = static_cast<char>(glyph::kDoubleUpRight);
constexpr char kBottomRight = static_cast<char>(glyph::kDoubleUpLeft);
constexpr char kVertical = static_cast<char>(glyph::kDoubleVertical);
constexpr char kHorizontal = static_cast<char>(glyph::kDoubleHorizontal);
constexpr unsigned kLocationDrawDoubleBox = 0x0610;

void PutAt(Machine& m, int row, int col, std::string_view text) {
  m.MoveCursor(row, col);
  m.PrintText(text, true);
}

}  // namespace

void DrawDoubleBox(Machine& m, std::int16_t left, std::int16_t right, std::int16_t top, std::int16_t bottom) {
  PutAt(m, top, left, {&kTopLeft, 1});
  PutAt(m, top, right, {&kTopRight, 1});
  PutAt(m, bottom, left, {&kBottomLeft, 1});
  PutAt(m, bottom, right, {&kBottomRight, 1});
  for (int row = top + 1; row <= bottom - 1; ++row) {
    m.Step();
    PutAt(m, row, left, {&kVertical, 1});
    PutAt(m, row, right, {&kVertical, 1});
  }
  m.Step();
  const int width = right - left - 1;
  // A run of negative length is an argument out of range, as for any string
  // of characters repeated fewer than zero times.
  if (width < 0) throw FatalError{error::kIllegalFunctionCall, kLocationDrawDoubleBox};
  const std::string run(static_cast<std::size_t>(width), kHorizontal);
  PutAt(m, top, left + 1, run);
  PutAt(m, bottom, left + 1, run);
}

}  // namespace kestrilon
