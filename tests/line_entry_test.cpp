// The parameter prompt's line entry: the editing keys and the answer rules
// on the pure model, then the line on screen (echo, wrap, cursor, colours,
// the refusal beep, "Redo from start") in whole runs of the program.
#include <gtest/gtest.h>

#include "launch/line_editor.h"
#include "program_fixture.h"

namespace kestrilon::testing {
namespace {

constexpr Key kLeft = kKeyLeft, kRight = kKeyRight, kBs = kKeyBackspace, kTab = kKeyTab, kEsc = kKeyEsc,
              kEnter = kKeyEnter;
constexpr Key kHome = Key::Extended(scan::kHome), kEnd = Key::Extended(scan::kEnd);
constexpr Key kIns = Key::Extended(scan::kInsert), kDel = Key::Extended(scan::kDelete);
constexpr Key kCtrlLeft = Key::Extended(scan::kCtrlLeft), kCtrlRight = Key::Extended(scan::kCtrlRight),
              kCtrlEnd = Key::Extended(scan::kCtrlEnd);

// Keys from pieces of text and single keys: Typing{}("helo")(kLeft)("l").
struct Typing {
  std::vector<Key> keys;
  Typing& operator()(std::string_view characters) {
    for (const Key& key : Keys(characters)) keys.push_back(key);
    return *this;
  }
  Typing& operator()(Key key) {
    keys.push_back(key);
    return *this;
  }
};

// ---- The editing model ----

TEST(LineEditor, EditingKeys) {
  const struct {
    const char* what;
    std::vector<Key> keys;
    std::string text;
    std::size_t cursor;
    bool insert;
  } kCases[] = {
      {"typing appends", Typing{}("abc").keys, "abc", 3, false},
      {"overtype replaces", Typing{}("abc")(kHome)("X").keys, "Xbc", 1, false},
      {"insert inserts", Typing{}("abc")(kHome)(kIns)("XY").keys, "XYabc", 2, true},
      {"Ins switches back", Typing{}("abc")(kHome)(kIns)(kIns)("X").keys, "Xbc", 1, false},
      {"Backspace deletes left", Typing{}("abc")(kLeft)(kBs).keys, "ac", 1, false},
      {"Backspace at the start deletes under", Typing{}("abc")(kHome)(kBs).keys, "bc", 0, false},
      {"Backspace on an empty line", Typing{}(kBs).keys, "", 0, false},
      {"Del deletes under", Typing{}("abc")(kHome)(kRight)(kDel).keys, "ac", 1, false},
      {"Del at the end", Typing{}("abc")(kDel).keys, "abc", 3, false},
      {"Left stops at the start", Typing{}("ab")(kLeft)(kLeft)(kLeft).keys, "ab", 0, false},
      {"Right moves over", Typing{}("ab")(kHome)(kRight).keys, "ab", 1, false},
      {"Right at the end appends a space", Typing{}("ab")(kRight)(kRight).keys, "ab  ", 4, false},
      {"Home and End", Typing{}("abc")(kHome)(kEnd)("d").keys, "abcd", 4, false},
      {"Ctrl+End deletes to the end", Typing{}("abcdef")(kHome)(kRight)(kRight)(kCtrlEnd).keys, "ab", 2, false},
      {"Esc clears", Typing{}("abc")(kLeft)(kEsc).keys, "", 0, false},
      {"Tab from 0 to 8", Typing{}(kTab).keys, "        ", 8, false},
      {"Tab to the next multiple of 8", Typing{}("abc")(kTab)("d").keys, "abc     d", 9, false},
      {"Tab on a multiple of 8 goes a whole stop", Typing{}("abcdefgh")(kTab).keys, "abcdefgh        ", 16,
       false},
      {"Tab in overtype writes over", Typing{}("abcdefghij")(kHome)("x")(kTab).keys, "x       ij", 8, false},
      {"Tab in insert mode inserts", Typing{}("ab")(kHome)(kIns)(kTab).keys, "        ab", 8, true},
      {"ignored: F2, Ctrl+A, an unknown extended key",
       Typing{}("ab")(Key::Extended(scan::kF2))(Key::Char(1))(Key::Extended(scan::kPageUp)).keys, "ab", 2, false},
      {"ignored: Ctrl+J, a line feed", Typing{}("ab")(Key::Char(10))("c").keys, "abc", 3, false},
      {"code 127 and code 255 are characters", Typing{}(Key::Char(127))(Key::Char(255)).keys, "\x7f\xff", 2,
       false},
  };
  for (const auto& c : kCases) {
    LineEditor editor;
    editor.Clear();
    for (const Key& key : c.keys) editor.Apply(key);
    EXPECT_EQ(editor.text(), c.text) << c.what;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.what;
    EXPECT_EQ(editor.insert_mode(), c.insert) << c.what;
  }
}

TEST(LineEditor, CtrlLeftAndRightGoByWordsOfLettersAndDigits) {
  LineEditor editor;
  editor.Clear();
  for (const Key& key : Keys("cd ..\\My2,docs")) editor.Apply(key);
  // Words: "cd" at 0, "My2" at 6, "docs" at 10.
  std::vector<std::size_t> left, right;
  for (int i = 0; i < 4; ++i) {
    editor.Apply(kCtrlLeft);
    left.push_back(editor.cursor());
  }
  for (int i = 0; i < 4; ++i) {
    editor.Apply(kCtrlRight);
    right.push_back(editor.cursor());
  }
  EXPECT_EQ(left, (std::vector<std::size_t>{10, 6, 0, 0}));
  EXPECT_EQ(right, (std::vector<std::size_t>{6, 10, 14, 14}));
}

TEST(LineEditor, WhichKeysPutTheLineBackInOvertype) {
  const struct {
    const char* what;
    Key key;
    bool stays_insert;
  } kCases[] = {
      {"Backspace", kBs, true}, {"Del", kDel, true},         {"Tab", kTab, true},
      {"a character", Key::Char('q'), true},                 {"Left", kLeft, false},
      {"Right", kRight, false}, {"Ctrl+Left", kCtrlLeft, false}, {"Ctrl+Right", kCtrlRight, false},
      {"Home", kHome, false},   {"End", kEnd, false},         {"Ctrl+End", kCtrlEnd, false},
      {"Esc", kEsc, false},     {"Enter", kEnter, false},
  };
  const std::vector<Key> insert_inside = Typing{}("abcd")(kLeft)(kLeft)(kIns).keys;
  for (const auto& c : kCases) {
    LineEditor editor;
    editor.Clear();
    for (const Key& key : insert_inside) editor.Apply(key);
    editor.Apply(c.key);
    EXPECT_EQ(editor.insert_mode(), c.stays_insert) << c.what;
  }
}

TEST(LineEditor, ResultsOfKeys) {
  LineEditor editor;
  editor.Clear();
  EXPECT_EQ(editor.Apply(Key::Char('a')), EditResult::kEdited);
  EXPECT_EQ(editor.Apply(Key::Extended(scan::kF2)), EditResult::kIgnored);
  EXPECT_EQ(editor.Apply(kKeyCtrlC), EditResult::kBreak);
  EXPECT_EQ(editor.Apply(Key::Char(10)), EditResult::kIgnored);  // a line feed never ends the entry
  EXPECT_EQ(editor.Apply(kEnter), EditResult::kAccepted);
  EXPECT_EQ(editor.text(), "a");
}

TEST(LineEditor, TheLineHoldsAtMost255Characters) {
  const std::string full(kMaxLineLength, 'a');
  const struct {
    const char* what;
    std::vector<Key> keys;  // after 255 characters, cursor at the end
    EditResult result;
    std::string text;
  } kCases[] = {
      {"one more character", Typing{}("b").keys, EditResult::kRefused, full},
      {"Right at the end", Typing{}(kRight).keys, EditResult::kRefused, full},
      {"Tab", Typing{}(kHome)(kTab)(kTab)(kTab).keys, EditResult::kEdited, std::string(24, ' ') + full.substr(24)},
      {"insert mode", Typing{}(kHome)(kIns)("b").keys, EditResult::kRefused, full},
      {"overtype inside", Typing{}(kLeft)("b").keys, EditResult::kEdited, full.substr(0, 254) + "b"},
      {"a Tab that would pass the end", Typing{}(kLeft)(kLeft)(kTab).keys, EditResult::kRefused, full},
  };
  for (const auto& c : kCases) {
    LineEditor editor;
    editor.Clear();
    for (char ch : full) ASSERT_EQ(editor.Apply(Key::Char(static_cast<std::uint8_t>(ch))), EditResult::kEdited);
    EditResult last = EditResult::kIgnored;
    for (const Key& key : c.keys) last = editor.Apply(key);
    EXPECT_EQ(last, c.result) << c.what;
    EXPECT_EQ(editor.text(), c.text) << c.what;
  }
}

// On a full line a character of several bytes counts by its bytes: writing
// over it frees them, writing it over a smaller one takes more.
TEST(LineEditor, OvertypeOnAFullLineCountsBytes) {
  const std::string euro = "\xE2\x82\xAC";
  const std::string line = std::string(kMaxLineLength - euro.size(), 'a') + euro;  // 255 bytes
  const struct {
    const char* what;
    std::vector<Key> keys;  // after the line, cursor at its end
    EditResult result;
    std::string text;
  } kCases[] = {
      {"a byte over the three-byte character", Typing{}(kLeft)("b").keys, EditResult::kEdited,
       line.substr(0, 252) + "b"},
      {"a two-byte character over it", Typing{}(kLeft)(Key::Unicode(U'\u00E9')).keys, EditResult::kEdited,
       line.substr(0, 252) + "\xC3\xA9"},
      {"another three-byte character over it", Typing{}(kLeft)(Key::Unicode(U'\u2605')).keys, EditResult::kEdited,
       line.substr(0, 252) + "\xE2\x98\x85"},
      {"a three-byte character over a byte", Typing{}(kHome)(Key::Unicode(U'\u2605')).keys, EditResult::kRefused,
       line},
      {"in insert mode nothing is written over", Typing{}(kLeft)(kIns)("b").keys, EditResult::kRefused, line},
  };
  for (const auto& c : kCases) {
    LineEditor editor;
    editor.Clear();
    const std::vector<Key> filled = Typing{}(std::string(252, 'a'))(Key::Unicode(U'\u20AC')).keys;
    for (Key key : filled) editor.Apply(key);
    ASSERT_EQ(editor.text(), line);
    EditResult last = EditResult::kIgnored;
    for (const Key& key : c.keys) last = editor.Apply(key);
    EXPECT_EQ(last, c.result) << c.what;
    EXPECT_EQ(editor.text(), c.text) << c.what;
  }
}

// A filter refuses the keys whose characters the line may not hold; the
// editing keys, Tab and the space of Right are never filtered.
TEST(LineEditor, AFilterRefusesCharacters) {
  LineEditor editor;
  editor.set_filter([](const Key& key) { return !key.is_unicode() && key.code != '!'; });
  editor.Clear();
  EXPECT_EQ(editor.Apply(Key::Char('a')), EditResult::kEdited);
  EXPECT_EQ(editor.Apply(Key::Char('!')), EditResult::kRefused);
  EXPECT_EQ(editor.Apply(Key::Unicode(U'\u00E9')), EditResult::kRefused);
  EXPECT_EQ(editor.Apply(kTab), EditResult::kEdited);
  EXPECT_EQ(editor.Apply(kRight), EditResult::kEdited);
  EXPECT_EQ(editor.Apply(kHome), EditResult::kEdited);
  EXPECT_EQ(editor.Apply(Key::Char('b')), EditResult::kEdited);
  EXPECT_EQ(editor.text(), "b        ");
  EXPECT_EQ(editor.cursor(), 1u);
}

// ---- The answer ----

TEST(LineEntryAnswer, Rules) {
  const struct {
    std::string line;
    std::optional<std::string> answer;  // nullopt: "Redo from start"
  } kCases[] = {
      {"letter.txt", "letter.txt"},
      {"   a  b   ", "a  b"},
      {"Mixed Case", "Mixed Case"},
      {"", ""},
      {"     ", ""},
      {"a, b", std::nullopt},
      {"a,", std::nullopt},
      {",", std::nullopt},
      {"\"a, b\"", "a, b"},
      {"  \"  a b  \"   ", "  a b  "},
      {"\"unclosed, with comma ", "unclosed, with comma "},
      {"\"\"", ""},
      {"\"a\"b", std::nullopt},
      {"\"a\" ,", std::nullopt},
      {"a\"b\"", "a\"b\""},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseAnswer(c.line), c.answer) << "[" << c.line << "]";
}

// ---- The line on screen ----

class LineEntryScreen : public ProgramTest {
 protected:
  // Enter on the entry "Edit-,edit": the prompt "edit? " on row 1.
  void Prompt(const std::vector<Key>& keys) {
    Menu({"Edit-,edit"});
    host.type_ahead("\r");
    host.type_for_prompt(keys);
  }
  std::string Row(int row, int from, int to) const { return screen().row_text(row, from, to); }
  bool BlackOnGrey(int row, int from, int to) const {
    for (int col = from; col <= to; ++col) {
      const Cell& cell = screen().at(row, col);
      if (cell.fg != 0 || cell.bg != 7 || cell.blink) return false;
    }
    return true;
  }
};

TEST_F(LineEntryScreen, EchoInBlackOnGreyWithTheCursorShownWhileTyping) {
  Prompt(Typing{}("abcdef")(kEsc)("xy")(kLeft).keys);
  struct Seen {
    bool visible;
    int row, col;
  };
  std::vector<Seen> seen;
  host.on_step = [&](long) {
    seen.push_back({screen().cursor_visible(), screen().cursor_row(), screen().cursor_col()});
  };
  ASSERT_FALSE(Run().has_value());  // waits for more keys
  EXPECT_EQ(Row(1, 1, 12), "edit? xy    ");
  EXPECT_TRUE(BlackOnGrey(1, 1, 12));
  EXPECT_NE(screen().at(1, 13).bg, 7);  // nothing is painted beyond what was typed
  // While the last key was awaited the cursor stood on "y"; the cursor never
  // showed before the prompt, and is hidden again once the entry is left.
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().visible);
  EXPECT_EQ(seen.back().row, 1);
  EXPECT_EQ(seen.back().col, 8);
  EXPECT_FALSE(seen.front().visible);
  EXPECT_FALSE(screen().cursor_visible());
}

TEST_F(LineEntryScreen, ALongLineWrapsAndTheLimitBeeps) {
  Prompt(Typing{}(std::string(kMaxLineLength + 1, 'a')).keys);
  ASSERT_FALSE(Run().has_value());
  // "edit? " and 255 characters: 74 on row 1, 80 on rows 2 and 3, 21 on row 4.
  EXPECT_EQ(Row(1, 7, 80), std::string(74, 'a'));
  EXPECT_EQ(Row(2, 1, 80), std::string(80, 'a'));
  EXPECT_EQ(Row(3, 1, 80), std::string(80, 'a'));
  EXPECT_EQ(Row(4, 1, 21), std::string(21, 'a'));
  EXPECT_TRUE(BlackOnGrey(4, 1, 21));
  EXPECT_NE(screen().at(4, 22).ch, 'a');
  EXPECT_EQ(Tones(800), 1);
  // The beep does not sound over the prompt's tone.
  ASSERT_GE(host.tones.size(), 2u);
  const ToneRecord& prompt = host.tones[host.tones.size() - 2];
  EXPECT_EQ(prompt.frequency_hz, 864);
  EXPECT_GE(host.tones.back().start, prompt.start + prompt.length);
}

// One run of the program at the prompt of "Edit-,edit", for tests that need
// several fresh runs.
struct PromptRun {
  explicit PromptRun(const std::vector<Key>& keys) {
    host.write_file("MENU.DAT", MenuFile({"Edit-,edit"}));
    host.type_ahead("\r");
    host.type_for_prompt(keys);
  }
  std::optional<int> Run() {
    try {
      return program.Run();
    } catch (const ScriptExhausted&) {
      return std::nullopt;
    }
  }
  int Beeps() const {
    int count = 0;
    for (const auto& tone : host.tones) count += tone.frequency_hz == 800;
    return count;
  }
  FakeHost host;
  Program program{host};
};

// 600 characters pasted at the prompt: one beep, not 345 in a row; the
// answer is the first 255 characters, and the launch follows at once.
TEST(LineEntryPaste, APasteOfAnyLengthIsAnsweredAtOnce) {
  // (The fake host hands all of it over at once, so the paste stays within
  // the 1024 keys of a burst the prompt reads as it comes, Enter included.)
  for (std::size_t pasted : {std::size_t{256}, std::size_t{600}, std::size_t{1000}}) {
    SCOPED_TRACE(pasted);
    PromptRun run(Typing{}(std::string(pasted, 'p'))(kEnter).keys);
    EXPECT_EQ(run.Run(), std::optional<int>(0));
    EXPECT_EQ(run.Beeps(), 1);
    ASSERT_GE(run.host.tones.size(), 2u);
    const ToneRecord& prompt = run.host.tones[run.host.tones.size() - 2];
    ASSERT_EQ(prompt.frequency_hz, 864);
    EXPECT_LT(run.host.now() - prompt.start, 1'000'000) << "answered within a second of the prompt";
    EXPECT_EQ(run.host.read_file("AUTOEXE.BAT"),
              "CLS\r\nedit " + std::string(kMaxLineLength, 'p') + "\r\necho Type X to Return to Main Menu\r\n");
  }
}

// A key refused for its character beeps and says why on row 25 until the
// next key; row 25 is as it was again then, and once the entry is left.
TEST(LineEntryRefusal, ARefusedCharacterSaysWhyOnRow25UntilTheNextKey) {
  const auto row25 = [](const TextScreen& screen) { return screen.row_text(25, 1, 80); };
  PromptRun typed(Typing{}("a").keys);
  typed.host.shell = CommandShell::kCmd;
  ASSERT_FALSE(typed.Run().has_value());
  const std::string before = row25(typed.host.screen_when_exhausted());

  PromptRun refused(Typing{}("a!").keys);
  refused.host.shell = CommandShell::kCmd;
  ASSERT_FALSE(refused.Run().has_value());
  const TextScreen& shown = refused.host.screen_when_exhausted();
  EXPECT_EQ(shown.row_text(1, 1, 7), "edit? a");
  EXPECT_NE(shown.at(1, 8).ch, std::uint8_t{'!'});
  EXPECT_EQ(row25(shown).rfind("cmd.exe may expand !", 0), 0u) << row25(shown);
  for (int col = 1; col <= 80; ++col) EXPECT_TRUE(shown.at(25, col).fg == 0 && shown.at(25, col).bg == 7) << col;
  EXPECT_EQ(refused.Beeps(), 1);
  EXPECT_EQ(row25(refused.host.screen()), before) << "put back once the entry is left";

  PromptRun next(Typing{}("a!b").keys);
  next.host.shell = CommandShell::kCmd;
  ASSERT_FALSE(next.Run().has_value());
  EXPECT_EQ(next.host.screen_when_exhausted().row_text(1, 1, 8), "edit? ab");
  EXPECT_EQ(row25(next.host.screen_when_exhausted()), before);

  // A refusal for the length says nothing there.
  PromptRun full(Typing{}(std::string(kMaxLineLength + 1, 'a')).keys);
  ASSERT_FALSE(full.Run().has_value());
  EXPECT_EQ(row25(full.host.screen_when_exhausted()), before);
}

// Refusals that come once the last beep has ended beep again; those during
// it do not. The line is full; later keys come at moments of the virtual
// clock, counted from the start of the first refusal's beep.
TEST(LineEntryPaste, ARefusalBeepsAgainOnlyOnceTheLastBeepHasEnded) {
  constexpr Micros kTickMicros = static_cast<Micros>(1e6 / 18.2 + 0.5);
  const std::vector<Key> full_and_one = Typing{}(std::string(kMaxLineLength + 1, 'a')).keys;
  PromptRun first(full_and_one);
  ASSERT_FALSE(first.Run().has_value());
  ASSERT_EQ(first.Beeps(), 1);
  const Micros first_beep = first.host.tones.back().start;
  const struct {
    const char* what;
    std::vector<Micros> after_first_beep;  // when each further refused key comes
    int beeps;
  } kCases[] = {
      {"a second key during the beep", {kTickMicros / 2}, 1},
      {"keys all through the beep", {1000, kTickMicros / 3, kTickMicros - 1000}, 1},
      {"a key as the beep ends", {kTickMicros}, 2},
      {"a key after the beep", {kTickMicros + 1000}, 2},
      {"one during, one after", {kTickMicros / 2, 3 * kTickMicros}, 2},
      {"three well apart", {2 * kTickMicros, 4 * kTickMicros, 6 * kTickMicros}, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    PromptRun run(full_and_one);
    for (Micros offset : c.after_first_beep) run.host.press_at(Key::Char('z'), first_beep + offset);
    ASSERT_FALSE(run.Run().has_value());
    EXPECT_EQ(run.Beeps(), c.beeps);
    EXPECT_EQ(run.host.screen().row_text(4, 1, 21), std::string(21, 'a')) << "the line stays full";
    EXPECT_NE(run.host.screen().at(4, 22).ch, 'z');
  }
}

TEST_F(LineEntryScreen, ARejectedLineLeavesABlankRowThenRedoFromStart) {
  Prompt(Typing{}("a, b")(kEnter)("ok").keys);
  ASSERT_FALSE(Run().has_value());
  EXPECT_EQ(Row(1, 1, 10), "edit? a, b");
  EXPECT_EQ(Row(2, 1, 80), std::string(80, ' '));
  EXPECT_TRUE(BlackOnGrey(2, 1, 80));
  EXPECT_EQ(Row(3, 1, 15), "Redo from start");
  EXPECT_EQ(Row(4, 1, 4), "? ok");  // the command is not shown again
}

TEST_F(LineEntryScreen, RejectedLinesAndALongLineScrollTheTextAreaButNotRow25) {
  Typing typing;
  for (int i = 0; i < 9; ++i) typing("a,b")(kEnter);
  Prompt(typing(std::string(100, 'x')).keys);
  std::string row25_at_prompt;
  host.on_step = [&](long) {
    if (row25_at_prompt.empty() && screen().cursor_visible()) row25_at_prompt = Row(25, 1, 80);
  };
  ASSERT_FALSE(Run().has_value());
  // Each rejection takes three rows, and the last line two: it would end on
  // row 29, so five rows have scrolled away, "edit? a,b" among them.
  EXPECT_EQ(Row(23, 1, 80), "? " + std::string(78, 'x'));
  EXPECT_EQ(Row(24, 1, 22), std::string(22, 'x'));
  EXPECT_EQ(Row(22, 1, 15), "Redo from start");
  EXPECT_EQ(Row(21, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Row(20, 1, 5), "? a,b");
  EXPECT_EQ(Row(1, 1, 15), "Redo from start");
  ASSERT_FALSE(row25_at_prompt.empty());
  EXPECT_EQ(Row(25, 1, 80), row25_at_prompt);
}

}  // namespace
}  // namespace kestrilon::testing
