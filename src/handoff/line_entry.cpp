// LineEntry: "? ", then one line typed in at the cursor and echoed in the
// current colours, until Enter gives an acceptable answer.
//
// The whole entry is one operation that waits: it takes no step, so trapped
// presses made meanwhile (F1, the arrows) stay pending until it is over. It
// therefore reads the keyboard itself (collecting keys routes trapped ones
// to their events) and writes to the screen directly, with the same rules
// as the print services: wrap after column 80, rows 1 to 24 scroll.
#include <algorithm>

#include "handoff/launch.h"
#include "handoff/line_editor.h"

namespace kestrilon {
namespace {

constexpr int kScrollRows = 24;
constexpr std::string_view kQuestion = "? ";
constexpr std::string_view kRedo = "Redo from start";
// The refusal beep: short, one clock tick like the program's other signals.
constexpr double kBeepHz = 800;
constexpr auto kBeepMicros = static_cast<Micros>(1e6 / kTicksPerSecond + 0.5);

Cell Blank(const PrintState& print) {
  return Cell{' ', static_cast<std::uint8_t>(print.fg & 15), static_cast<std::uint8_t>(print.bg & 7),
              print.fg >= 16};
}

void BlankRow(Machine& m, int row) {
  for (int col = 1; col <= TextScreen::kCols; ++col) m.screen.set(row, col, Blank(m.print));
}

void ScrollTextArea(Machine& m) {
  for (int row = 1; row < kScrollRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) m.screen.set(row, col, m.screen.at(row + 1, col));
  BlankRow(m, kScrollRows);
}

// The print cursor to column 1 of the next row, scrolling below row 24.
void NextRow(Machine& m) {
  m.print.wrap_pending = false;
  m.print.col = 1;
  if (m.print.row + 1 > kScrollRows)
    ScrollTextArea(m);
  else
    ++m.print.row;
}

// Text at the print cursor, as PrintText writes it (a text that does not
// fit the rest of the row starts on the next one), without a step.
void Write(Machine& m, std::string_view text) {
  PrintState& print = m.print;
  const int room = print.wrap_pending ? 0 : TextScreen::kCols - print.col + 1;
  if (static_cast<int>(text.size()) > room && (print.col != 1 || print.wrap_pending)) NextRow(m);
  for (char ch : text) {
    if (print.wrap_pending) NextRow(m);
    Cell cell = Blank(print);
    cell.ch = static_cast<unsigned char>(ch);
    m.screen.set(print.row, print.col, cell);
    if (print.col == TextScreen::kCols)
      print.wrap_pending = true;
    else
      ++print.col;
  }
}

// The typed line on screen: it starts where the print cursor stood after
// "? " and runs on over as many rows as it needs.
class Echo {
 public:
  explicit Echo(Machine& m)
      : m_(m), row_(m.print.row), col_(m.print.wrap_pending ? TextScreen::kCols + 1 : m.print.col) {}

  void Draw(const LineEditor& editor) {
    const std::size_t length = editor.text().size();
    const std::size_t cells = std::max(length, shown_);
    // The last position that must be on screen: the last cell written, or
    // the cursor when it stands beyond it.
    const std::size_t last = std::max(cells == 0 ? 0 : cells - 1, editor.cursor());
    while (RowOf(last) > kScrollRows) {
      ScrollTextArea(m_);
      --row_;
    }
    for (std::size_t pos = 0; pos < cells; ++pos) {
      Cell cell = Blank(m_.print);
      if (pos < length) cell.ch = static_cast<unsigned char>(editor.text()[pos]);
      m_.screen.set(RowOf(pos), ColOf(pos), cell);
    }
    shown_ = length;
    m_.screen.show_cursor(true, RowOf(editor.cursor()), ColOf(editor.cursor()));
  }

  // The print cursor to column 1 of the row after the line's last character.
  void LeaveLine() {
    m_.print.row = RowOf(shown_ == 0 ? 0 : shown_ - 1);
    NextRow(m_);
  }

 private:
  std::size_t Offset(std::size_t pos) const { return static_cast<std::size_t>(col_ - 1) + pos; }
  int RowOf(std::size_t pos) const { return row_ + static_cast<int>(Offset(pos) / TextScreen::kCols); }
  int ColOf(std::size_t pos) const { return 1 + static_cast<int>(Offset(pos) % TextScreen::kCols); }

  Machine& m_;
  int row_;
  int col_;  // 81: the line starts at column 1 of the next row
  std::size_t shown_ = 0;
};

// The typing cursor shows only while the line is edited, whichever way the
// entry ends.
class VisibleCursor {
 public:
  explicit VisibleCursor(TextScreen& screen) : screen_(screen) {}
  ~VisibleCursor() { screen_.show_cursor(false); }
  VisibleCursor(const VisibleCursor&) = delete;
  VisibleCursor& operator=(const VisibleCursor&) = delete;

 private:
  TextScreen& screen_;
};

// Beeps never overlap each other or a tone of the program's own; the entry
// waits for its last beep before it returns, so the next tone starts clear.
class Beeper {
 public:
  explicit Beeper(Machine& m) : m_(m) {}
  void Beep() {
    WaitUntil(std::max(end_, m_.tone_end()));
    const Micros start = m_.host.now();
    m_.host.speaker().play(kBeepHz, start, kBeepMicros);
    end_ = start + kBeepMicros;
  }
  void Finish() { WaitUntil(end_); }

 private:
  void WaitUntil(Micros moment) {
    if (m_.host.now() < moment) m_.host.terminal().sleep_until(moment);
  }

  Machine& m_;
  Micros end_ = 0;
};

Key NextKey(Machine& m) {
  for (;;) {
    m.CollectKeys();
    if (!m.typeahead.empty()) break;
    m.host.terminal().wait_for_key(kNever);
  }
  const Key key = m.typeahead.front();
  m.typeahead.pop_front();
  return key;
}

}  // namespace

std::string LineEntry(Machine& m) {
  VisibleCursor cursor(m.screen);
  Beeper beeper(m);
  LineEditor editor;
  for (;;) {
    Write(m, kQuestion);
    editor.Clear();
    Echo echo(m);
    echo.Draw(editor);
    EditResult result = EditResult::kEdited;
    while (result != EditResult::kAccepted) {
      result = editor.Apply(NextKey(m));
      if (result == EditResult::kRefused) beeper.Beep();
      if (result == EditResult::kBreak) {
        echo.LeaveLine();
        throw BreakSignal{};
      }
      echo.Draw(editor);
    }
    echo.LeaveLine();
    if (std::optional<std::string> answer = ParseAnswer(editor.text())) {
      beeper.Finish();
      return *answer;
    }
    BlankRow(m, m.print.row);
    NextRow(m);
    Write(m, kRedo);
    NextRow(m);
  }
}

}  // namespace kestrilon
