// LineEntry: "? ", then one line typed in at the cursor and echoed in the
// current colours, until Enter gives an acceptable answer.
//
// The whole entry is one operation that waits: it takes no step, so trapped
// presses made meanwhile (F1, the arrows) stay pending until it is over. It
// therefore reads keys, writes and beeps through the Machine's step-free
// forms (without_step()).
#include <algorithm>
#include <utility>
#include <vector>

#include "launch/launch.h"
#include "launch/line_editor.h"
#include "platform/pc.h"

namespace kestrilon {
namespace {

constexpr std::string_view kQuestion = "? ";
constexpr std::string_view kRedo = "Redo from start";
// The refusal beep: short, one clock tick like the program's other signals.
constexpr double kBeepHz = 800;
constexpr auto kBeepMicros = static_cast<Micros>(1e6 / kTicksPerSecond + 0.5);

// The typed line on screen: it starts where the print cursor stood after
// "? " and runs on over as many rows as it needs. Positions count cells from
// the line's start; a character typed as Unicode takes the cells it needs,
// and a wide one that would stand half in column 80 starts the next row.
class Echo {
 public:
  explicit Echo(Machine::WithoutStep io)
      : io_(io), row_(io.print().row), col_(io.print().wrap_pending ? TextScreen::kCols + 1 : io.print().col) {}

  void Draw(const LineEditor& editor) {
    // Where each character starts, and (last) where the line ends.
    std::vector<std::size_t> starts;
    std::size_t end = 0;
    for (std::size_t i = 0; i < editor.length(); ++i) {
      const int cells = CellsOfCharacter(editor.character(i));
      if (cells == 2 && ColOf(end) == TextScreen::kCols) ++end;
      starts.push_back(end);
      end += static_cast<std::size_t>(cells);
    }
    starts.push_back(end);

    const std::size_t cells = std::max(end, shown_);
    const std::size_t cursor = starts[editor.cursor()];
    // The last position that must be on screen: the last cell written, or
    // the cursor when it stands beyond it.
    const std::size_t last = std::max(cells == 0 ? 0 : cells - 1, cursor);
    while (RowOf(last) > kScrollRows) {
      io_.ScrollTextArea();
      --row_;
    }
    for (std::size_t pos = 0; pos < cells; ++pos) io_.screen().set(RowOf(pos), ColOf(pos), io_.BlankCell());
    for (std::size_t i = 0; i < editor.length(); ++i) DrawCharacter(editor.character(i), starts[i]);
    shown_ = end;
    io_.screen().show_cursor(true, RowOf(cursor), ColOf(cursor),
                          editor.insert_mode() ? CursorShape::kInsert : CursorShape::kOvertype);
  }

  // The print cursor to column 1 of the row after the line's last character.
  void LeaveLine() {
    io_.print().row = RowOf(shown_ == 0 ? 0 : shown_ - 1);
    io_.NewLine();
  }

 private:
  // A byte is a code page 437 glyph; more bytes are one character's UTF-8.
  static int CellsOfCharacter(std::string_view character) {
    return character.size() == 1 ? 1 : NextGlyph(character, 0).cells;
  }

  void DrawCharacter(std::string_view character, std::size_t pos) {
    Cell cell = io_.BlankCell();
    if (character.size() == 1) {
      cell.ch = static_cast<unsigned char>(character[0]);
      io_.screen().set(RowOf(pos), ColOf(pos), cell);
      return;
    }
    const TextGlyph glyph = NextGlyph(character, 0);
    cell.unicode = glyph.ch;
    io_.screen().set(RowOf(pos), ColOf(pos), cell);
    if (glyph.cells == 2) {
      cell.unicode = kWideTail;
      io_.screen().set(RowOf(pos + 1), ColOf(pos + 1), cell);
    }
  }

  std::size_t Offset(std::size_t pos) const { return static_cast<std::size_t>(col_ - 1) + pos; }
  int RowOf(std::size_t pos) const { return row_ + static_cast<int>(Offset(pos) / TextScreen::kCols); }
  int ColOf(std::size_t pos) const { return 1 + static_cast<int>(Offset(pos) % TextScreen::kCols); }

  Machine::WithoutStep io_;
  int row_;
  int col_;  // 81: the line starts at column 1 of the next row
  std::size_t shown_ = 0;  // cells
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

// Why a character key was refused, shown on row 25 (which the line never
// reaches) until the next key: the row's cells are put back then, and when
// the entry ends.
class RefusalNote {
 public:
  explicit RefusalNote(Machine::WithoutStep io) : io_(io) {}
  ~RefusalNote() { Clear(); }
  RefusalNote(const RefusalNote&) = delete;
  RefusalNote& operator=(const RefusalNote&) = delete;

  void Show(std::string_view reason) {
    Clear();
    for (int col = 1; col <= TextScreen::kCols; ++col) saved_.push_back(io_.screen().at(kNoteRow, col));
    Cell cell = io_.BlankCell();
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const std::size_t at = static_cast<std::size_t>(col - 1);
      cell.ch = at < reason.size() ? static_cast<std::uint8_t>(reason[at]) : std::uint8_t{' '};
      io_.screen().set(kNoteRow, col, cell);
    }
  }

  void Clear() {
    for (std::size_t i = 0; i < saved_.size(); ++i) io_.screen().set(kNoteRow, static_cast<int>(i) + 1, saved_[i]);
    saved_.clear();
  }

 private:
  static constexpr int kNoteRow = TextScreen::kRows;
  Machine::WithoutStep io_;
  std::vector<Cell> saved_;
};

}  // namespace

Answer LineEntry(Machine& m, const AnswerPlace& place) {
  Machine::WithoutStep io = m.without_step();
  VisibleCursor cursor(io.screen());
  LineEditor editor;
  // A key whose character the answer cannot carry as typed is refused like
  // a 256th byte: one the batch file's encoding does not hold, or one that
  // has a meaning at the end of the command that no quoting takes away.
  const Terminal& terminal = m.host.terminal();
  const auto why_not = [&terminal, &place](const Key& key) -> std::string_view {
    if (!terminal.carries_typed(key)) return "The batch file cannot hold this character as typed";
    return key.is_unicode() ? std::string_view() : RefusalReason(place, static_cast<char>(key.code));
  };
  editor.set_filter([&why_not](const Key& key) { return why_not(key).empty(); });
  RefusalNote note(io);
  // A key refused while the last refusal beep still sounds is refused
  // silently: beeps never queue, so a long paste is answered at once (one
  // beep, the first 255 characters kept) instead of a beep per extra key.
  Micros beep_end = 0;
  for (;;) {
    io.WriteText(kQuestion);
    editor.Clear();
    Echo echo(io);
    echo.Draw(editor);
    EditResult result = EditResult::kEdited;
    while (result != EditResult::kAccepted) {
      const Key key = io.ReadKey();
      note.Clear();
      result = editor.Apply(key);
      const bool character = key.is_unicode() || (!key.extended() && key.code >= ' ');
      if (result == EditResult::kRefused && character && !why_not(key).empty()) note.Show(why_not(key));
      if (result == EditResult::kRefused && m.host.now() >= beep_end) {
        io.PlayTone(kBeepHz, kBeepMicros);
        beep_end = m.tone_end();
      }
      if (result == EditResult::kBreak) {
        echo.LeaveLine();
        throw BreakSignal{};
      }
      echo.Draw(editor);
    }
    echo.LeaveLine();
    if (std::optional<std::string> answer = ParseAnswer(editor.text()))
      return Answer{std::move(*answer), TypedInQuotes(editor.text())};
    io.screen().Fill(io.print().row, io.print().row, io.BlankCell());
    io.NewLine();
    io.WriteText(kRedo);
    io.NewLine();
  }
}

}  // namespace kestrilon
