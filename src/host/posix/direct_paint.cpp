/*
 * Turns runs of cells into terminal bytes while remembering the cursor and colours those bytes
 * leave behind, so that a later run sends only what differs. Both draw calls first hand the run to
 * the window and the record, then go through start, which addresses and colours, append the glyphs
 * and call advance. finish returns the collected bytes with the closing reset and cursor move.
 */
#include "host/posix/direct_paint.h"

#include <wchar.h>

#include <string>

#define NCURSES_NOMACROS
#include <curses.h>

#include "host/common/cp437.h"
#include "host/posix/colour_map.h"

namespace kestrilon {
namespace {

// U+2588 takes the third branch and becomes E2 96 88. The value is not checked for being a valid
// code point.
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

// The parameters of an SGR sequence "ESC [ params m", or nothing.
std::optional<std::string> SgrParameters(const std::string& sequence) {
  // "ESC [ 31 m" is five bytes and yields "31"; a sequence without parameters is too short and
  // yields nothing.
  if (sequence.size() < 4 || sequence.compare(0, 2, "\033[") != 0 || sequence.back() != 'm') return std::nullopt;
  std::string parameters = sequence.substr(2, sequence.size() - 3);
  for (const char c : parameters) {
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  }
  return parameters;
}

}  // namespace

DirectPaintCapabilities DirectPaintCapabilities::From(const char* cup, const char* setaf, const char* setab,
                                                      const char* sgr0) {
  DirectPaintCapabilities capabilities{cup, setaf, setab, sgr0};
  if (setaf != nullptr && setab != nullptr) {
    capabilities.joinable_colours = true;
    // Descriptions often switch to another form of sequence at colour 8, so both ends of each half
    // are tried.
    for (int colour : {0, 7, 8, 15}) {
      if (!SgrParameters(tiparm(setaf, colour)) || !SgrParameters(tiparm(setab, colour))) {
        capabilities.joinable_colours = false;
      }
    }
  }
  return capabilities;
}

bool DirectPaint::start(int row, int col, RunStyle style) {
  const std::optional<TerminalPosition> at = view_.TerminalPositionOf(ScreenCell{row, col});
  // Nothing has been appended or remembered yet, so a run outside the view leaves the tracked
  // state as it was.
  if (!at) return false;
  if (!at_ || at_->row != at->row || at_->col != at->col) {
    bytes_ += tiparm(capabilities_.cursor_address, at->row, at->col);
    at_ = at;
  }
  const bool new_fg = !colours_ || colours_->fg != style.fg;
  const bool new_bg = !colours_ || colours_->bg != style.bg;
  // Each result is copied into a string at once, because the next tiparm call may reuse its
  // buffer.
  const std::string fg = new_fg ? tiparm(capabilities_.foreground, static_cast<int>(CursesColour(style.fg))) : "";
  const std::string bg = new_bg ? tiparm(capabilities_.background, static_cast<int>(CursesColour(style.bg))) : "";
  if (new_fg && new_bg && capabilities_.joinable_colours) {
    // joinable_colours must hold here, since the parameters are dereferenced unchecked: "ESC [ 34
    // m" and "ESC [ 40 m" go out as "ESC [ 34;40 m".
    bytes_ += "\033[" + *SgrParameters(fg) + ";" + *SgrParameters(bg) + "m";
  } else {
    bytes_ += fg;
    bytes_ += bg;
  }
  colours_ = style;
  return true;
}

void DirectPaint::advance(int cells) {
  // Needs a start that returned true, which leaves at_ set.
  at_->col += cells;
  // At the last column the terminal keeps the cursor there, waiting to
  // wrap: where it is next is the terminal's business, so it is addressed.
  if (at_->col >= window_cols_) at_.reset();
}

void DirectPaint::draw_run(int row, int col, RunStyle style, std::string_view bytes) {
  // Both models get the run even when start then finds it outside the view and no bytes go out.
  window_.draw_run(row, col, style, bytes);
  record_.draw_run(row, col, style, bytes);
  if (!start(row, col, style)) return;
  // Each code page 437 byte is one glyph in one cell, so the byte count is also the cursor's
  // advance.
  for (const char byte : bytes) AppendUtf8(bytes_, Cp437Glyph(static_cast<std::uint8_t>(byte)));
  advance(static_cast<int>(bytes.size()));
}

void DirectPaint::draw_char(int row, int col, RunStyle style, char32_t ch, int cells) {
  // As the curses sink: a character the terminal would not give exactly
  // `cells` cells becomes a question mark in each.
  if (wcwidth(static_cast<wchar_t>(ch)) != cells) {
    // draw_run passes the question marks to both models itself, hence the return before the calls
    // below.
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
  // Works on a copy: the collected bytes and the tracked cursor and colours stay as they were.
  if (bytes_.empty()) return {};
  std::string out = bytes_;
  out += capabilities_.reset;
  out += tiparm(capabilities_.cursor_address, cursor.row, cursor.col);
  return out;
}

}  // namespace kestrilon
