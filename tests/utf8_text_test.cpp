// UTF-8 text: decoding and cell widths, how a menu file's encoding is
// chosen, UTF-8 titles on the grid, the quick search with characters beyond
// ASCII, and UTF-8 answers at the parameter prompt, through to the bytes of
// the batch file.
#include <gtest/gtest.h>

#include <cstring>

#include "launch/line_editor.h"
#include "menu/load_menu_file.h"
#include "platform/host.h"
#include "platform/utf8.h"
#include "program_fixture.h"

namespace kestrilon::testing {
namespace {

const std::string kLaunchEcho = "echo Type X to Return to Main Menu\r\n";

std::vector<Key> Typed(std::u32string_view characters) {
  std::vector<Key> keys;
  for (char32_t ch : characters) keys.push_back(ch < 0x80 ? Key::Char(static_cast<std::uint8_t>(ch)) : Key::Unicode(ch));
  return keys;
}

// ---- Decoding, widths, fitting ----

TEST(Utf8, DecodesEachInvalidSequenceAsOneReplacement) {
  const struct {
    std::string text;
    std::vector<std::pair<char32_t, std::size_t>> chars;  // character and bytes taken
  } kCases[] = {
      {"A\xC3\xA9", {{'A', 1}, {0xE9, 2}}},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", {{0x20AC, 3}, {0x1F600, 4}}},
      {"\x80", {{kReplacementGlyph, 1}}},                       // a lone continuation byte
      {"\xC3", {{kReplacementGlyph, 1}}},                       // cut short at the end
      {"\xE2\x82" "A", {{kReplacementGlyph, 2}, {'A', 1}}},     // cut short by ASCII: one glyph for both
      {"\xC0\xAF", {{kReplacementGlyph, 1}, {kReplacementGlyph, 1}}},  // overlong form
      {"\xED\xA0\x80", {{kReplacementGlyph, 1}, {kReplacementGlyph, 1}, {kReplacementGlyph, 1}}},  // surrogate
      {"\xF4\x90\x80\x80", {{kReplacementGlyph, 1}, {kReplacementGlyph, 1}, {kReplacementGlyph, 1},
                            {kReplacementGlyph, 1}}},  // beyond U+10FFFF
      {"\xFF", {{kReplacementGlyph, 1}}},
  };
  for (const auto& c : kCases) {
    std::vector<std::pair<char32_t, std::size_t>> got;
    for (std::size_t pos = 0; pos < c.text.size();) {
      const Utf8Char next = DecodeUtf8(c.text, pos);
      got.emplace_back(next.ch, next.length);
      pos += next.length;
    }
    EXPECT_EQ(got, c.chars) << ::testing::PrintToString(c.text);
  }
}

TEST(Utf8, EncodesWhatItDecodes) {
  for (char32_t ch : {U'A', U'\u00E9', U'\u07FF', U'\u0800', U'\u20AC', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    std::string utf8;
    AppendUtf8(utf8, ch);
    const Utf8Char back = DecodeUtf8(utf8, 0);
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.ch, ch);
    EXPECT_EQ(back.length, utf8.size());
  }
}

TEST(Utf8, IsUtf8TextNeedsValidityAndOneCharacterBeyondAscii) {
  const struct {
    const char* text;
    bool utf8;
  } kCases[] = {
      {"", false}, {"plain ASCII", false}, {"Caf\xC3\xA9", true}, {"Caf\x82", false},
      {"\xC3\xA9 and \x82", false}, {"\xE6\x97\xA5\xE6\x9C\xAC", true}, {"\xC3", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsUtf8Text(c.text), c.utf8) << c.text;
}

TEST(Utf8, CellsOfCharacters) {
  const struct {
    char32_t ch;
    int cells;
  } kCases[] = {
      {U'A', 1},      {U'\u00E9', 1},  {U'\u0436', 1},  {U'\u20AC', 1},  {U'\u2500', 1},
      {U'\u65E5', 2}, {U'\uAC00', 2},  {U'\uFF21', 2},  {U'\u3042', 2},  {U'\U0001F600', 2},
      {U'\U00020000', 2},
      {0x07, 0},      {0x1B, 0},       {0x7F, 0},       {0x9B, 0},       {U'\u00AD', 0},
      {U'\u0301', 0}, {U'\u200B', 0},  {U'\u202E', 0},  {U'\uFEFF', 0},  {U'\uFFFE', 0},
      {0xD800, 0},    {0x110000, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(CellsOf(c.ch), c.cells) << std::hex << static_cast<unsigned>(c.ch);
}

TEST(Utf8, FitsTextToCellsWithoutCuttingAWideCharacter) {
  const struct {
    const char* text;
    std::size_t cells;
    const char* fitted;
  } kCases[] = {
      {"Caf\xC3\xA9", 12, "Caf\xC3\xA9        "},
      {"Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", 12, "Caf\xC3\xA9 cr\xC3\xA8me b"},
      // Six wide characters fill twelve cells; a seventh does not fit.
      {"\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5", 12,
       "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"},
      // After eleven cells a wide character would be cut: a blank instead.
      {"A\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5", 12,
       "A\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5 "},
      {"", 3, "   "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FitToCells(c.text, c.cells), c.fitted) << c.text;
    EXPECT_EQ(CellsOfText(FitToCells(c.text, c.cells)), c.cells) << c.text;
  }
}

// ---- The menu file's encoding ----

class StringFile : public InputFile {
 public:
  explicit StringFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t size, int&) override {
    const std::size_t n = std::min(size, bytes_.size() - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t offset_ = 0;
};

TEST(MenuEncoding, Utf8OnlyWhenValidAndBeyondAscii) {
  const struct {
    std::string bytes;
    TextEncoding encoding;
  } kCases[] = {
      {"Alpha,ls\r\nBravo\r\n", TextEncoding::kCp437},
      {"Caf\xC3\xA9,ls\r\n", TextEncoding::kUtf8},
      {"Caf\xC3\xA9\nTh\xC3\xA9\n", TextEncoding::kUtf8},             // a Unix file too
      {"Alpha,echo \xE2\x82\xAC\r\n", TextEncoding::kUtf8},           // in a command
      {"Caf\xC3\xA9\r\n\xC9\xCD\xBB\r\n", TextEncoding::kCp437},      // box drawing bytes: code page 437
      {"\xB0\xB1\xB2\r\n", TextEncoding::kCp437},
      // A character split by a NUL is whole again once the NUL vanishes.
      {std::string("Caf\xC3\0\xA9\r\n", 8), TextEncoding::kUtf8},
      // Text after the Ctrl-Z is never read.
      {"Caf\xC3\xA9\r\n\x1a\x82\r\n", TextEncoding::kUtf8},
  };
  for (const auto& c : kCases) {
    MenuTable table;
    StringFile file(c.bytes);
    ASSERT_EQ(ReadMenuLines(file, table), 0);
    EXPECT_EQ(table.encoding, c.encoding) << ::testing::PrintToString(c.bytes);
  }
}

// ---- Titles on the grid ----

class Utf8Menu : public ProgramTest {
 protected:
  // The unicode (or the code page 437 code, for ASCII) of the cells of
  // entry i's title, 12 cells from its first column.
  std::vector<char32_t> TitleCells(int entry) const {
    const int row = TitleRow(entry), col = TitleCol(entry);
    std::vector<char32_t> cells;
    for (int c = col; c < col + 12; ++c) {
      const Cell& cell = screen().at(row, c);
      cells.push_back(cell.unicode != 0 ? cell.unicode : cell.ch);
    }
    return cells;
  }
};

constexpr char32_t T = kWideTail;

TEST_F(Utf8Menu, TitlesShowTheirCharactersInTwelveCells) {
  Menu({"Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e,ls",  // longer than 12: cut at 12 characters
        "\xE6\x97\xA5\xE6\x9C\xAC",                              // two wide characters, padded
        "A\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5",  // the 6th wide one would be cut
        "Tab\xE2\x80\xAE" "evil\x1b[2J",                         // a bidi override and an Esc
        "Plain"});
  RunUntilIdle();
  using V = std::vector<char32_t>;
  EXPECT_EQ(TitleCells(1), (V{'C', 'a', 'f', 0xE9, ' ', 'c', 'r', 0xE8, 'm', 'e', ' ', 'b'}));
  EXPECT_EQ(TitleCells(2), (V{0x65E5, T, 0x672C, T, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(TitleCells(3), (V{'A', 0x65E5, T, 0x65E5, T, 0x65E5, T, 0x65E5, T, 0x65E5, T, ' '}));
  EXPECT_EQ(TitleCells(4), (V{'T', 'a', 'b', kReplacementGlyph, 'e', 'v', 'i', 'l', kReplacementGlyph, '[', '2', 'J'}));
  EXPECT_EQ(TitleCells(5), (V{'P', 'l', 'a', 'i', 'n', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
  // The highlight covers all 12 cells of entry 1; the buttons' right sides
  // stand where they always do.
  for (int col = 3; col <= 14; ++col) EXPECT_TRUE(screen().at(3, col).blink && screen().at(3, col).fg == 14) << col;
  for (int row = 3; row <= 7; ++row) EXPECT_EQ(screen().at(row, 15).ch, 222) << row;
  // The table pads short titles to 12 cells, not 12 bytes.
  EXPECT_EQ(state().menu.Title(2), "\xE6\x97\xA5\xE6\x9C\xAC        ");
  EXPECT_EQ(state().menu.Title(5), "Plain       ");
}

TEST_F(Utf8Menu, ACodePage437FileShowsItsBytesAsGlyphs) {
  // The same title bytes, but another line is not UTF-8: every byte is a glyph.
  Menu({"Caf\xC3\xA9", "\xC9\xCD\xBB"});
  RunUntilIdle();
  EXPECT_EQ(TitleCells(1), (std::vector<char32_t>{'C', 'a', 'f', 0xC3, 0xA9, ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(state().menu.Title(1), "Caf\xC3\xA9       ");
  for (int col = 3; col <= 14; ++col) EXPECT_EQ(screen().at(3, col).unicode, 0u);
}

// ---- The quick search and the prompt, each case a fresh run ----

struct MenuRun {
  explicit MenuRun(const std::vector<std::string>& menu) { host.write_file("MENU.DAT", MenuFile(menu)); }
  std::optional<int> Go() {
    try {
      return program.Run();
    } catch (const ScriptExhausted&) {
      return std::nullopt;
    }
  }
  FakeHost host;
  Program program{host};
};

TEST(Utf8Search, TypedCharactersSearchTitlesAsTyped) {
  const std::vector<std::string> menu = {"Alpha", "\xC3\x89mile", "Echo", "\xC3\xA9t\xC3\xA9", "\xC3\x89" "B\xC3\xA8ne",
                                         "\xE6\x97\xA5\xE6\x9C\xAC"};
  const struct {
    std::u32string typed;
    int selected;
  } kCases[] = {
      {U"\u00C9", 2},        // É finds Émile
      {U"\u00C9\u00C9", 5},  // the same key again: the next title that starts with it
      {U"\u00C9b", 5},       // an ASCII letter after it is upper-cased: "ÉB"
      {U"\u00E9", 4},        // é as typed, not upper-cased
      {U"e", 3},             // an ASCII letter is upper-cased: Echo, not été
      {U"\u65E5", 6},
      {U"\u20AC", 1},        // starts no title: the search fails back to entry 1
  };
  for (const auto& c : kCases) {
    MenuRun run(menu);
    run.host.type_ahead(Typed(c.typed));
    run.host.stop_when_idle = true;
    EXPECT_FALSE(run.Go().has_value());
    EXPECT_EQ(run.program.machine().state.selection.SelIndex, c.selected) << c.typed.size() << " keys";
  }
}

// ---- Answers at the parameter prompt ----

const Key kHome = Key::Extended(scan::kHome), kEnd = Key::Extended(scan::kEnd);
const Key kDel = Key::Extended(scan::kDelete), kIns = Key::Extended(scan::kInsert);
const Key kCtrlLeft = Key::Extended(scan::kCtrlLeft), kCtrlRight = Key::Extended(scan::kCtrlRight);

std::vector<Key> Then(std::vector<Key> keys, const std::vector<Key>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST(Utf8Answer, EditsWholeCharactersAndWritesTheirUtf8) {
  const std::vector<std::string> utf8_menu = {"\xC3\x89" "diter-,nano,X"};
  const std::vector<std::string> ascii_menu = {"Edit-,nano,X"};
  const struct {
    const char* name;
    const std::vector<std::string>& menu;
    std::vector<Key> keys;  // Enter ends each
    std::string answer;
  } kCases[] = {
      {"typed", utf8_menu, Typed(U"caf\u00E9 cr\u00E8me"), "caf\xC3\xA9 cr\xC3\xA8me"},
      {"Backspace takes the whole character", utf8_menu, Then(Typed(U"caf\u00E9"), {kKeyBackspace, Key::Char('e')}),
       "cafe"},
      {"Del takes the whole character", utf8_menu, Then(Typed(U"\u65E5\u672C"), {kHome, kDel}), "\xE6\x9C\xAC"},
      {"overtype replaces a character by one of another size", utf8_menu,
       Then(Typed(U"abc"), Then({kHome}, Then(Typed(U"\u00E9"), Then({kEnd}, Typed(U"d"))))), "\xC3\xA9" "bcd"},
      {"insert puts it before the cursor", utf8_menu, Then(Typed(U"\u00E9"), Then({kHome, kIns}, Typed(U"\u65E5"))),
       "\xE6\x97\xA5\xC3\xA9"},
      // ç is a letter of the word: two word moves back reach the start.
      {"word moves over characters beyond ASCII", utf8_menu,
       Then(Typed(U"\u00E7a va"), Then({kCtrlLeft, kCtrlLeft}, Typed(U"X"))), "Xa va"},
      {"word move forward", utf8_menu, Then(Typed(U"\u00E7a \u00E9t\u00E9"), Then({kHome, kCtrlRight}, Typed(U"X"))),
       "\xC3\xA7" "a Xt\xC3\xA9"},
      // An ASCII menu is code page 437 text, but a character typed in a
      // UTF-8 locale still goes in as UTF-8; a code page 437 key stays its byte.
      {"in a code page 437 menu", ascii_menu, Typed(U"\u20AC5"), "\xE2\x82\xAC" "5"},
      {"a code page 437 key", ascii_menu, {Key::Char(0x82)}, "\x82"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MenuRun run(c.menu);
    run.host.type_ahead({kKeyEnter});
    run.host.type_ahead(Then(c.keys, {kKeyEnter}));
    ASSERT_EQ(run.Go(), 0);
    EXPECT_EQ(run.host.read_file("AUTOEXE.BAT"), "CLS\r\nnano " + c.answer + "\r\nX\r\n" + kLaunchEcho);
  }
}

TEST(Utf8Answer, TheLimitCountsBytes) {
  MenuRun run({"\xC3\x89" "diter-,nano,X"});
  std::vector<Key> keys(127, Key::Unicode(U'\u00E9'));  // 254 bytes
  keys.push_back(Key::Unicode(U'\u00E9'));             // 256: refused with a beep
  keys.push_back(Key::Char('a'));                      // 255: taken
  run.host.type_ahead({kKeyEnter});
  run.host.type_ahead(Then(keys, {kKeyEnter}));
  ASSERT_EQ(run.Go(), 0);
  std::string answer;
  for (int i = 0; i < 127; ++i) answer += "\xC3\xA9";
  EXPECT_EQ(run.host.read_file("AUTOEXE.BAT"), "CLS\r\nnano " + answer + "a\r\nX\r\n" + kLaunchEcho);
  int beeps = 0;
  for (const auto& tone : run.host.tones) beeps += tone.frequency_hz == 800;
  EXPECT_EQ(beeps, 1);
}

// The command and the answer show as their characters while the line is
// typed, the cursor after the last one (or on the character it stands on).
struct CursorSeen {
  bool visible = false;
  int row = 0, col = 0;
};

// Runs to the prompt with `keys` typed; the cursor as it stood while the
// next key was awaited.
CursorSeen TypeAtPrompt(MenuRun& run, const std::vector<Key>& keys) {
  CursorSeen seen;
  run.host.type_ahead({kKeyEnter});
  run.host.type_ahead(keys);
  run.host.stop_when_idle = true;
  run.host.on_step = [&](long) {
    const TextScreen& screen = run.host.screen();
    seen = {screen.cursor_visible(), screen.cursor_row(), screen.cursor_col()};
  };
  EXPECT_FALSE(run.Go().has_value());
  return seen;
}

std::vector<char32_t> RowCells(const TextScreen& screen, int row, int from, int to) {
  std::vector<char32_t> cells;
  for (int col = from; col <= to; ++col)
    cells.push_back(screen.at(row, col).unicode != 0 ? screen.at(row, col).unicode : screen.at(row, col).ch);
  return cells;
}

TEST(Utf8Answer, ShowsTheCommandAndTheAnswerAsTyped) {
  const struct {
    std::vector<Key> keys;
    std::vector<char32_t> row;  // row 1 from column 1
    int cursor_col;
  } kCases[] = {
      {Typed(U"caf\u00E9"), {'n', 0xE9, 'o', ' ', 0xAB, 'x', 0xBB, '?', ' ', 'c', 'a', 'f', 0xE9}, 14},
      {Typed(U"\u65E5\u672C"), {'n', 0xE9, 'o', ' ', 0xAB, 'x', 0xBB, '?', ' ', 0x65E5, T, 0x672C, T}, 14},
      {Then(Typed(U"\u65E5\u672C"), {kKeyLeft}), {'n', 0xE9, 'o', ' ', 0xAB, 'x', 0xBB, '?', ' ', 0x65E5, T, 0x672C, T},
       12},
      // The erased character leaves blanks in both its cells.
      {Then(Typed(U"\u65E5\u672C"), {kKeyBackspace}), {'n', 0xE9, 'o', ' ', 0xAB, 'x', 0xBB, '?', ' ', 0x65E5, T, ' ', ' '},
       12},
  };
  for (const auto& c : kCases) {
    MenuRun run({"\xC3\x89" "diter-,n\xC3\xA9o \xC2\xABx\xC2\xBB,X"});
    const CursorSeen cursor = TypeAtPrompt(run, c.keys);
    EXPECT_EQ(RowCells(run.host.screen(), 1, 1, static_cast<int>(c.row.size())), c.row);
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.col, c.cursor_col);
  }
}

// A wide character never stands half in column 80: the answer goes on at
// column 1 of the next row.
TEST(Utf8Answer, AWideCharacterAtTheRowEndStartsTheNextRow) {
  MenuRun run({"\xC3\x89" "diter-,nano,X"});
  std::vector<Key> keys(73, Key::Char('a'));  // "nano? " takes 6 cells: the a's fill columns 7 to 79
  keys.push_back(Key::Unicode(U'\u65E5'));
  const CursorSeen cursor = TypeAtPrompt(run, keys);
  const TextScreen& screen = run.host.screen();
  EXPECT_EQ(RowCells(screen, 1, 78, 80), (std::vector<char32_t>{'a', 'a', ' '}));
  EXPECT_EQ(RowCells(screen, 2, 1, 2), (std::vector<char32_t>{0x65E5, T}));
  EXPECT_EQ(cursor.row, 2);
  EXPECT_EQ(cursor.col, 3);
}

TEST(Utf8Launch, TheBatchFileHoldsTheMenuFilesOwnBytes) {
  MenuRun run({"Caf\xC3\xA9,echo cr\xC3\xA8me,cd /tmp/\xE6\x97\xA5"});
  run.host.type_ahead({kKeyEnter});
  ASSERT_EQ(run.Go(), 0);
  EXPECT_EQ(run.host.read_file("AUTOEXE.BAT"), "CLS\r\necho cr\xC3\xA8me\r\ncd /tmp/\xE6\x97\xA5\r\n" + kLaunchEcho);
}

}  // namespace
}  // namespace kestrilon::testing
