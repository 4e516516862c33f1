#include "host/posix/blink_toggle_writer.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <utility>

#include <term.h>

#include "host/posix/write_all.h"

namespace kestrilon {
namespace {

// Where tputs puts the bytes of a string while a toggle is put together:
// it takes a plain function.
std::string* g_collected = nullptr;

int Collect(int byte) {
  g_collected->push_back(static_cast<char>(byte));
  return byte;
}

int Discard(int byte) { return byte; }

void Put(std::string& bytes, const char* terminfo_string) {
  g_collected = &bytes;
  tputs(terminfo_string, 1, Collect);
  g_collected = nullptr;
}

}  // namespace

int BlinkToggleWriter::find(const std::string& key, TerminalPosition cursor) const {
  // The other phase than the one written last, usually.
  for (const int phase : {1 - last_written_, last_written_}) {
    const Phase& candidate = phases_[static_cast<std::size_t>(phase)];
    if (candidate.valid && candidate.cursor == cursor && candidate.key == key) return phase;
  }
  return -1;
}

int BlinkToggleWriter::keep(const std::string& key, TerminalPosition cursor, ToggleCells cells) {
  const int phase = 1 - last_written_;
  Phase& kept = phases_[static_cast<std::size_t>(phase)];
  kept.valid = false;
  kept.bytes.clear();
  if (!put_together(cells, cursor, kept.bytes, kept.end_attributes, kept.end_pair) || kept.end_pair == 0) return -1;
  kept.after.forget();
  kept.after.observe(kept.bytes);
  kept.key = key;
  kept.cursor = cursor;
  kept.cells = std::move(cells);
  kept.valid = true;
  return phase;
}

bool BlinkToggleWriter::write(int fd, int phase) {
  // Whatever happens to the write, curses must learn of these cells (on a
  // failed write it redraws them).
  last_written_ = phase;
  synced_ = false;
  const Phase& written = phases_[static_cast<std::size_t>(phase)];
  const bool ok = WriteAll(fd, written.bytes);
  // The terminal is left in the last cell's colours: curses learns so, its
  // output thrown away, and its next update starts from there. (From no
  // attribute to a pair of two real colours curses writes nothing else.)
  vid_puts(written.end_attributes, written.end_pair, nullptr, Discard);
  return ok;
}

void BlinkToggleWriter::sync() {
  if (synced_) return;
  synced_ = true;
  const ToggleCells& cells = phases_[static_cast<std::size_t>(last_written_)].cells;
  for (const ToggleCells::Run& run : cells.runs) {
    const cchar_t* first = cells.cells.data() + run.first;
    mvwadd_wchnstr(stdscr, run.at.row, run.at.col, first, run.count);
    mvwadd_wchnstr(curscr, run.at.row, run.at.col, first, run.count);
  }
}

bool BlinkToggleWriter::put_together(const ToggleCells& toggle, TerminalPosition cursor, std::string& bytes,
                                     attr_t& end_attributes, short& end_pair) const {
  if (strings_.move_to == nullptr || strings_.foreground_colour == nullptr || strings_.background_colour == nullptr) {
    return false;
  }
  // The terminal starts as a curses update or the last toggle left it: no
  // attribute on, in pair 0's colours or the last toggle's. Each toggle
  // sets its colours whole, so it draws the same from either.
  short drawn_pair = 0;
  attr_t drawn_attributes = A_NORMAL;
  for (const ToggleCells::Run& run : toggle.runs) {
    // The cursor stands where the last update left it, and the toggle's
    // first run often begins there (the highlight's title).
    if (!(&run == &toggle.runs.front() && run.at == cursor)) {
      Put(bytes, tiparm(strings_.move_to, run.at.row, run.at.col));
    }
    for (int i = 0; i < run.count; ++i) {
      const cchar_t& cell = toggle.cells[static_cast<std::size_t>(run.first + i)];
      wchar_t text[CCHARW_MAX + 1] = {};
      attr_t attributes = A_NORMAL;
      short pair = 0;
      if (getcchar(&cell, text, &attributes, &pair, nullptr) == ERR) return false;
      // Colour alone: other attributes would need curses' rules for
      // switching them on and off.
      if ((attributes & A_ATTRIBUTES & ~A_COLOR) != A_NORMAL) return false;
      if (pair != drawn_pair) {
        short fg = 0, bg = 0;
        if (pair_content(pair, &fg, &bg) == ERR || fg < 0 || bg < 0) return false;
        Put(bytes, tiparm(strings_.foreground_colour, fg));
        Put(bytes, tiparm(strings_.background_colour, bg));
        drawn_pair = pair;
        drawn_attributes = attributes;
      }
      for (const wchar_t* glyph = text; *glyph != L'\0'; ++glyph) {
        char multibyte[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t length = std::wcrtomb(multibyte, *glyph, &state);
        if (length == static_cast<std::size_t>(-1)) return false;
        bytes.append(multibyte, length);
      }
    }
  }
  Put(bytes, tiparm(strings_.move_to, cursor.row, cursor.col));
  // Each colour change as one sequence, as curses' updates go out. From
  // colours not known, the first change stays whole.
  std::string compacted;
  SgrCompactor().compact(bytes, compacted);
  bytes = std::move(compacted);
  end_attributes = drawn_attributes;
  end_pair = drawn_pair;
  return true;
}

}  // namespace kestrilon
