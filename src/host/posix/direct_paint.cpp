#include "host/posix/direct_paint.h"

#include <wchar.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include "host/common/cp437.h"
#include "host/posix/colour_map.h"

namespace kestrilon {
namespace {

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

bool DirectPaint::start(int row, int col, RunStyle style) {
  const std::optional<TerminalPosition> at = view_.TerminalPositionOf(ScreenCell{row, col});
  if (!at) return false;
  if (!at_ || at_->row != at->row || at_->col != at->col) {
    bytes_ += tiparm(capabilities_.cursor_address, at->row, at->col);
    at_ = at;
  }
  if (!colours_ || colours_->fg != style.fg) {
    bytes_ += tiparm(capabilities_.foreground, static_cast<int>(CursesColour(style.fg)));
  }
  if (!colours_ || colours_->bg != style.bg) {
    bytes_ += tiparm(capabilities_.background, static_cast<int>(CursesColour(style.bg)));
  }
  colours_ = style;
  return true;
}

void DirectPaint::advance(int cells) {
  at_->col += cells;
  // At the last column the terminal keeps the cursor there, waiting to
  // wrap: where it is next is the terminal's business, so it is addressed.
  if (at_->col >= window_cols_) at_.reset();
}

void DirectPaint::draw_run(int row, int col, RunStyle style, std::string_view bytes) {
  window_.draw_run(row, col, style, bytes);
  record_.draw_run(row, col, style, bytes);
  if (!start(row, col, style)) return;
  for (const char byte : bytes) AppendUtf8(bytes_, Cp437Glyph(static_cast<std::uint8_t>(byte)));
  advance(static_cast<int>(bytes.size()));
}

void DirectPaint::draw_char(int row, int col, RunStyle style, char32_t ch, int cells) {
  // As the curses sink: a character the terminal would not give exactly
  // `cells` cells becomes a question mark in each.
  if (wcwidth(static_cast<wchar_t>(ch)) != cells) {
    draw_run(row, col, style, std::string(static_cast<std::size_t>(cells), '?'));
    return;
  }
  window_.draw_char(row, col, style, ch, cells);
  record_.draw_char(row, col, style, ch, cells);
  if (!start(row, col, style)) return;
  AppendUtf8(bytes_, ch);
  advance(cells);
}

std::string DirectPaint::finish(TerminalPosition cursor) const {
  if (bytes_.empty()) return {};
  std::string out = bytes_;
  out += capabilities_.reset;
  out += tiparm(capabilities_.cursor_address, cursor.row, cursor.col);
  return out;
}

}  // namespace kestrilon
