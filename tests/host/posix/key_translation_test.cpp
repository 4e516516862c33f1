/*
 * Checks how curses input becomes the program's keys: typed characters, function key codes, and
 * the escape sequences and mouse reports that arrive as one character event per byte. Most tests
 * are tables of input and expected keys. Single characters and codes go straight to their
 * translators, while sequences pass through TranslateInput, which appends to a key list. The mouse
 * tests also hand it the view that ChooseView picks for a window size, because a click counts only
 * where the screen is drawn. The last test looks at the tables of sequences and capability names
 * themselves.
 */
#include "host/posix/key_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace kestrilon {
namespace {

// Shorthand for the tables below, where the expected extended keys are written as plain scan
// codes.
constexpr Key Ext(std::uint8_t scan_code) { return Key::Extended(scan_code); }

// Turns a key into text so that a failed comparison names both keys. Unicode is asked first, then
// extended, since the code is the value to print only when neither holds. The mouse fields are not
// shown.
std::string Show(const std::optional<Key>& key) {
  if (!key) return "none";
  if (key->is_unicode()) return "unicode " + std::to_string(key->unicode);
  return key->extended() ? "ext " + std::to_string(key->scan) : "char " + std::to_string(key->code);
}

// Without a TypedText argument a character goes to its code page 437 byte where it has one: U+00E9
// becomes 130 and U+2588 becomes 219. U+263A becomes 1, the same key as Ctrl+A. NUL becomes the
// extended key 3, and the C1 control 0x85 gives no key.
TEST(KeyTranslation, TypedCharacters) {
  struct Case {
    char32_t typed;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {U'a', Key::Char('a')},     {U'Z', Key::Char('Z')},     {U' ', Key::Char(' ')},
      {U'\r', kKeyEnter},         {U'\n', Key::Char(10)},     {0x08, kKeyBackspace},
      {0x7F, kKeyBackspace},      {U'\t', kKeyTab},           {0x1B, kKeyEsc},
      {0x03, kKeyCtrlC},          {0x01, Key::Char(1)},       {0x00, Ext(3)},
      {U'\u00E9', Key::Char(130)}, {U'\u263A', Key::Char(1)}, {U'\u2588', Key::Char(219)},
      // Characters beyond the code page are Unicode keys, for the prompt to refuse.
      {U'\u20AC', Key::Unicode(U'\u20AC')}, {U'\u4E2D', Key::Unicode(U'\u4E2D')}, {0x85, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(TranslateCharacter(c.typed)), Show(c.key)) << "U+" << std::hex << static_cast<int>(c.typed);
  }
}

// In a UTF-8 locale a character beyond ASCII is a key of its own, whether
// or not code page 437 has it; ASCII and the control keys are as before.
TEST(KeyTranslation, TypedCharactersInAUtf8Locale) {
  struct Case {
    char32_t typed;
    std::optional<Key> key;
  };
  // The table holds the two sides of the rule: ASCII and control input give the same keys as in
  // the code page mode, and U+00E9, which has a code page byte, is now a Unicode key. 0xD800 is
  // half of a surrogate pair and no character, so it gives nothing.
  const Case cases[] = {
      {U'a', Key::Char('a')},
      {U'\r', kKeyEnter},
      {0x7F, kKeyBackspace},
      {0x1B, kKeyEsc},
      {0x00, Ext(3)},
      {U'\u00E9', Key::Unicode(U'\u00E9')},
      {U'\u263A', Key::Unicode(U'\u263A')},  // not the code page's byte 1
      {U'\u20AC', Key::Unicode(U'\u20AC')},
      {U'\u0436', Key::Unicode(U'\u0436')},
      {U'\u4E2D', Key::Unicode(U'\u4E2D')},
      {U'\U0001F600', Key::Unicode(U'\U0001F600')},
      {0x85, std::nullopt},  // a C1 control is no key
      {0xD800, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateCharacter(c.typed, TypedText::kUnicode), c.key) << "U+" << std::hex << static_cast<int>(c.typed);
  }
  // The same rule through TranslateInput, which must pass the mode on to each character. It
  // appends in input order, so the indexes below match the events.
  KeyList keys;
  const InputEvent events[] = {InputEvent::Char(0xE9), InputEvent::Char('a'), InputEvent::Char(0x20AC)};
  TranslateInput(events, {}, keys, nullptr, TypedText::kUnicode);
  EXPECT_EQ(keys, (KeyList{Key::Unicode(U'\u00E9'), Key::Char('a'), Key::Unicode(U'\u20AC')}));
  // text() gives the key as UTF-8: two bytes for U+00E9, three for U+20AC.
  EXPECT_EQ(keys[0].text(), "\xC3\xA9");
  EXPECT_EQ(keys[2].text(), "\xE2\x82\xAC");
  // A Unicode key must not pass for an extended one, or its value would be taken for a scan code.
  EXPECT_FALSE(keys[0].extended());
}

TEST(KeyTranslation, FunctionKeyCodes) {
  // Stands for a code handed out at run time, above KEY_MAX. It translates only through this map:
  // KEY_MAX + 7 gives 115, while KEY_MAX + 8, which is not in it, gives nothing.
  RuntimeKeyCodes runtime{{KEY_MAX + 7, Ext(scan::kCtrlLeft)}};
  struct Case {
    int code;
    std::optional<Key> key;
  };
  // Function keys come in banks of twelve, and a bank's scan codes are not contiguous: F10 is 68
  // but F11 is 133. F13 starts at 84, F25 and F37 both start at 94, and F49 starts at 104.
  // OwnKeyCode carries its scan code within itself and needs no map entry. Resize and mouse codes
  // are events, not keys.
  const Case cases[] = {
      {KEY_F(1), kKeyF1},               {KEY_F(2), Ext(60)},              {KEY_F(10), Ext(68)},
      {KEY_F(11), Ext(133)},            {KEY_F(12), Ext(134)},            {KEY_F(13), Ext(84)},
      {KEY_F(24), Ext(136)},            {KEY_F(25), Ext(94)},             {KEY_F(49), Ext(104)},
      {KEY_F(36), Ext(138)},            {KEY_F(37), Ext(94)},             {KEY_F(48), Ext(138)},
      {KEY_F(60), Ext(140)},
      {KEY_HOME, Ext(71)},              {KEY_UP, kKeyUp},                 {KEY_PPAGE, Ext(73)},
      {KEY_LEFT, kKeyLeft},             {KEY_RIGHT, kKeyRight},           {KEY_END, Ext(79)},
      {KEY_DOWN, kKeyDown},             {KEY_NPAGE, Ext(81)},             {KEY_IC, Ext(82)},
      {KEY_DC, Ext(83)},                {KEY_ENTER, kKeyEnter},           {KEY_BACKSPACE, kKeyBackspace},
      {KEY_FIND, Ext(71)},              {KEY_SELECT, Ext(79)},            {KEY_SLEFT, kKeyLeft},
      {KEY_BTAB, Ext(15)},              {KEY_MAX + 7, Ext(115)},          {OwnKeyCode(117), Ext(117)},
      {KEY_RESIZE, std::nullopt},       {KEY_MOUSE, std::nullopt},        {KEY_MAX + 8, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(TranslateKeyCode(c.code, runtime)), Show(c.key)) << "code " << c.code;
}

// All events of a case are passed in one call, so the end of the list is the end of the input and
// an unfinished sequence has to be settled there.
TEST(KeyTranslation, WhatFollowsAnEsc) {
  using E = InputEvent;
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    KeyList keys;
  };
  // How far a sequence got decides its fate. Esc [ or Esc O alone is given back as typed keys, one
  // that already has a parameter is dropped, and a complete unknown one is dropped up to its final
  // byte: Esc [ 1 5 ; 2 ~ a leaves only a. A function key code ends an open sequence and is itself
  // kept.
  const Case cases[] = {
      {"a lone Esc", {E::Char(27)}, {kKeyEsc}},
      {"Esc after a key", {E::Char('a'), E::Char(27)}, {Key::Char('a'), kKeyEsc}},
      {"two Escs", {E::Char(27), E::Char(27)}, {kKeyEsc, kKeyEsc}},
      // Esc and a key typed together: no Alt, two keys.
      {"Esc x", {E::Char(27), E::Char('x')}, {kKeyEsc, Key::Char('x')}},
      {"Esc T", {E::Char(27), E::Char('T')}, {kKeyEsc, Key::Char('T')}},
      {"Esc 1", {E::Char(27), E::Char('1')}, {kKeyEsc, Key::Char('1')}},
      {"Esc and Enter", {E::Char(27), E::Char('\r')}, {kKeyEsc, kKeyEnter}},
      {"Esc and an arrow", {E::Char(27), E::Code(KEY_LEFT)}, {kKeyEsc, kKeyLeft}},
      // The start of a sequence that never completes is keys as typed.
      {"Esc [ at the end", {E::Char(27), E::Char('[')}, {kKeyEsc, Key::Char('[')}},
      // ... but one with parameters was cut short on its way.
      {"Esc [ 1 at the end", {E::Char(27), E::Char('['), E::Char('1')}, {}},
      {"Esc [ 1 then a function key", {E::Char(27), E::Char('['), E::Char('1'), E::Code(KEY_UP)}, {kKeyUp}},
      {"Esc O at the end", {E::Char(27), E::Char('O')}, {kKeyEsc, Key::Char('O')}},
      {"Esc [ then a function key", {E::Char(27), E::Char('['), E::Code(KEY_UP)},
       {kKeyEsc, Key::Char('['), kKeyUp}},
      {"Esc O and a space", {E::Char(27), E::Char('O'), E::Char(' ')}, {kKeyEsc, Key::Char('O'), Key::Char(' ')}},
      {"an unknown control sequence",
       {E::Char(27), E::Char('['), E::Char('1'), E::Char('5'), E::Char(';'), E::Char('2'), E::Char('~'), E::Char('a')},
       {Key::Char('a')}},
      {"an unknown SS3 key", {E::Char(27), E::Char('O'), E::Char('x'), E::Char('b')}, {Key::Char('b')}},
      {"a control sequence with no parameters", {E::Char(27), E::Char('['), E::Char('Z')}, {}},
      {"a resize between keys", {E::Char('q'), E::Code(KEY_RESIZE), E::Char('r')}, {Key::Char('q'), Key::Char('r')}},
      {"a character outside the code page", {E::Char(0x20AC), E::Char('b')}, {Key::Unicode(U'\u20AC'), Key::Char('b')}},
  };
  for (const Case& c : cases) {
    KeyList keys;
    // The empty map leaves only the fixed key codes, and no view is given, since these cases hold
    // no mouse reports.
    TranslateInput(c.events, {}, keys);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// Terminal input as curses hands it over when it does not take the bytes for
// a key of its own: one character event a byte.
std::vector<InputEvent> Bytes(std::string_view bytes) {
  std::vector<InputEvent> events;
  // The cast keeps a byte above 0x7F from becoming a negative character where char is signed.
  for (char byte : bytes) events.push_back(InputEvent::Char(static_cast<unsigned char>(byte)));
  return events;
}

// An X10 report: ESC [ M and the button, column and row, each plus 32.
std::vector<InputEvent> X10(int button, int col, int row) {
  std::vector<InputEvent> events = Bytes("\033[M");
  // X10(0, 1, 1) gives the characters 32, 33 and 33. The sum is not cut to a byte, so column 240
  // goes in as the single character 272.
  for (int value : {button, col, row}) events.push_back(InputEvent::Char(value + 32));
  return events;
}

// Appends typed text to a report, to show that translation stops exactly at the report's end and
// takes none of the keys behind it.
std::vector<InputEvent> Then(std::vector<InputEvent> events, std::string_view more) {
  for (const InputEvent& event : Bytes(more)) events.push_back(event);
  return events;
}

// A wheel key is compared without a position, which is why the wheel counts even outside the
// screen.
const Key kWheelUp = Key::Wheel(MouseAction::kWheelUp);
const Key kWheelDown = Key::Wheel(MouseAction::kWheelDown);

// `events` is the complete input of one call, and an empty `keys` means that the report must
// vanish without a trace.
struct MouseCase {
  const char* what;
  std::vector<InputEvent> events;
  KeyList keys;
};

// The view of a window of `rows` x `cols` on the menu screen (row 25 blank).
ScreenView ViewOf(int rows, int cols) { return ChooseView(TextScreen{}, rows, cols); }

// Runs each case with a fresh key list against one view; `view` may be null, which stands for no
// screen to click on.
void ExpectMouse(const ScreenView* view, const std::vector<MouseCase>& cases) {
  for (const MouseCase& c : cases) {
    KeyList keys;
    TranslateInput(c.events, {}, keys, view);
    // Stops here when the counts differ, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(keys.size(), c.keys.size()) << c.what;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Compares the whole keys and not their Show text, which would be the same for clicks at
      // different places; the mouse fields are printed separately.
      EXPECT_TRUE(keys[i] == c.keys[i]) << c.what << ": key " << i << " is " << Show(keys[i]) << " mouse "
                                        << static_cast<int>(keys[i].mouse) << " at " << int{keys[i].row} << ","
                                        << int{keys[i].col};
    }
  }
}

// The report reads button, column, row, and ends in M for a press or m for a release, while
// LeftClick takes the row first: "0;61;17M" is LeftClick(17, 61). In the button number 4, 8 and 16
// are held modifiers, 32 is motion and 64 the wheel, so 80 is wheel up with Ctrl. A position too
// large for an int must be dropped and not wrap round into the window.
TEST(MouseReports, SgrFormInAnEightyByTwentyFiveWindow) {
  const ScreenView view = ViewOf(25, 80);
  ExpectMouse(&view, {
      {"left press, top left", Bytes("\033[<0;1;1M"), {Key::LeftClick(1, 1)}},
      {"left press, bottom right", Bytes("\033[<0;80;25M"), {Key::LeftClick(25, 80)}},
      {"left press, column and row in that order", Bytes("\033[<0;61;17M"), {Key::LeftClick(17, 61)}},
      {"with Shift, Alt or Ctrl held", Bytes("\033[<4;2;3M\033[<8;2;3M\033[<16;2;3M"),
       {Key::LeftClick(3, 2), Key::LeftClick(3, 2), Key::LeftClick(3, 2)}},
      {"left release", Bytes("\033[<0;10;5m"), {}},
      {"middle and right presses", Bytes("\033[<1;10;5M\033[<2;10;5M"), {}},
      {"middle and right releases", Bytes("\033[<1;10;5m\033[<2;10;5m"), {}},
      {"motion, with and without a button", Bytes("\033[<32;10;5M\033[<35;10;5M"), {}},
      {"wheel up and down", Bytes("\033[<64;10;5M\033[<65;10;5M"), {kWheelUp, kWheelDown}},
      {"the wheel with Ctrl", Bytes("\033[<80;10;5M"), {kWheelUp}},
      {"the wheel turned sideways", Bytes("\033[<66;10;5M\033[<67;10;5M"), {}},
      {"buttons 8 to 11", Bytes("\033[<128;10;5M\033[<129;10;5M"), {}},
      {"past the right edge", Bytes("\033[<0;81;5M"), {}},
      {"below the bottom edge", Bytes("\033[<0;10;26M"), {}},
      {"the wheel past the edge still turns", Bytes("\033[<65;81;26M"), {kWheelDown}},
      {"a zero position", Bytes("\033[<0;0;0M"), {}},
      {"keys around a report", Then(Bytes("a\033[<0;5;4M"), "b"), {Key::Char('a'), Key::LeftClick(4, 5), Key::Char('b')}},
      {"a huge position", Bytes("\033[<0;99999999999;5M"), {}},
      {"two numbers only: dropped as a sequence", Then(Bytes("\033[<0;10M"), "x"), {Key::Char('x')}},
      {"four numbers: dropped as a sequence", Then(Bytes("\033[<0;1;1;1M"), "x"), {Key::Char('x')}},
      {"cut short at the end", Bytes("\033[<0;10;5"), {}},
  });
}

// This form has no final byte: exactly three characters follow the M, whatever they are. So the
// "!!" after a complete report is typed, and a report with fewer than three is dropped without
// typing its bytes. Button 3 is a release, and a position character of 32 means 0, which is no
// cell.
TEST(MouseReports, X10Form) {
  const ScreenView view = ViewOf(25, 80);
  ExpectMouse(&view, {
      {"left press, top left", X10(0, 1, 1), {Key::LeftClick(1, 1)}},
      {"left press, bottom right", X10(0, 80, 25), {Key::LeftClick(25, 80)}},
      {"with Ctrl", X10(16, 7, 9), {Key::LeftClick(9, 7)}},
      {"release", X10(3, 10, 5), {}},
      {"middle and right presses", Then(X10(1, 10, 5), "q"), {Key::Char('q')}},
      {"right press", X10(2, 10, 5), {}},
      {"motion", X10(32, 10, 5), {}},
      {"wheel up", X10(64, 10, 5), {kWheelUp}},
      {"wheel down", X10(65, 10, 5), {kWheelDown}},
      {"past the right edge", X10(0, 81, 5), {}},
      {"a position byte below 33 (no position)", X10(0, 0, 5), {}},
      {"a report, then a key that looks like its bytes", Then(X10(0, 2, 2), "!!"),
       {Key::LeftClick(2, 2), Key::Char('!'), Key::Char('!')}},
      {"cut short: nothing pressed, nothing typed", Bytes("\033[M !"), {}},
      {"cut short by a function key", {InputEvent::Char(27), InputEvent::Char('['), InputEvent::Char('M'),
                                       InputEvent::Char(' '), InputEvent::Code(KEY_LEFT)}, {kKeyLeft}},
  });
}

TEST(MouseReports, ALargerWindowMapsThroughTheCentredOrigin) {
  // 120 x 35: the screen stands at window row 5, column 20 (from 0); the
  // reports count from 1.
  const ScreenView centred = ViewOf(35, 120);
  // The offsets are (35 - 25) / 2 = 5 rows and (120 - 80) / 2 = 20 columns. Column 21, row 6 is
  // therefore cell 1, 1, and column 100, row 30 is row 25, column 80. One cell further out on any
  // side is no click.
  ExpectMouse(&centred, {
      {"the screen's top left cell", Bytes("\033[<0;21;6M"), {Key::LeftClick(1, 1)}},
      {"the screen's bottom right cell", Bytes("\033[<0;100;30M"), {Key::LeftClick(25, 80)}},
      {"left of the screen", Bytes("\033[<0;20;6M"), {}},
      {"right of the screen", Bytes("\033[<0;101;6M"), {}},
      {"above the screen", Bytes("\033[<0;21;5M"), {}},
      {"below the screen", Bytes("\033[<0;21;31M"), {}},
      {"X10, top left", X10(0, 21, 6), {Key::LeftClick(1, 1)}},
      {"X10, bottom right", X10(0, 100, 30), {Key::LeftClick(25, 80)}},
      {"the wheel outside the screen", Bytes("\033[<64;1;1M"), {kWheelUp}},
  });
  // 400 columns: the screen's last column is window column 240, which only
  // the SGR form can report; the UTF-8 variant of X10 sends it as one
  // character.
  const ScreenView wide = ViewOf(25, 400);
  // Here the offset is (400 - 80) / 2 = 160, so column 161 is the screen's first and 240 its last.
  // In X10 form that is 240 + 32 = 272, more than one byte holds, so it has to arrive as one whole
  // character.
  ExpectMouse(&wide, {
      {"SGR, column 240", Bytes("\033[<0;240;25M"), {Key::LeftClick(25, 80)}},
      {"SGR, column 161", Bytes("\033[<0;161;1M"), {Key::LeftClick(1, 1)}},
      {"X10 with a column past 95 in UTF-8", X10(0, 240, 25), {Key::LeftClick(25, 80)}},
  });
  // A window of 24 rows shows rows 1 to 24, or 2 to 25 while row 25 is in
  // use: a click lands on the row drawn under it.
  const ScreenView upper = ViewOf(24, 80);
  ExpectMouse(&upper, {
      {"rows 1-24: the window's top row", Bytes("\033[<0;1;1M"), {Key::LeftClick(1, 1)}},
      {"rows 1-24: its last row", Bytes("\033[<0;80;24M"), {Key::LeftClick(24, 80)}},
  });
  TextScreen bottom_in_use;
  // A single character in row 25 is enough to count the row as in use and make the 24-row view
  // move down by one.
  bottom_in_use.set(25, 1, Cell{'?', 7, 0, false});
  const ScreenView lower = ChooseView(bottom_in_use, 24, 80);
  // The same reports as for the upper view now land one row further down: window row 1 is screen
  // row 2, and window row 24 is screen row 25.
  ExpectMouse(&lower, {
      {"rows 2-25: the window's top row", Bytes("\033[<0;1;1M"), {Key::LeftClick(2, 1)}},
      {"rows 2-25: its last row", Bytes("\033[<0;80;24M"), {Key::LeftClick(25, 80)}},
  });
}

TEST(MouseReports, NothingWhileNoScreenIsShown) {
  // The window is too small (a notice is shown) or mouse reports are off:
  // reports are read and dropped, none of their bytes becomes a key.
  const std::vector<MouseCase> cases = {
      {"SGR press", Then(Bytes("\033[<0;1;1M"), "z"), {Key::Char('z')}},
      {"SGR wheel", Bytes("\033[<64;1;1M"), {}},
      {"X10 press", Then(X10(0, 1, 1), "z"), {Key::Char('z')}},
  };
  // One row fewer than the smallest window used above, which still shows 24 of the 25 rows.
  const ScreenView small = ViewOf(23, 80);
  // Makes sure that this really is the notice view; with a screen on show, the first case would be
  // a valid click on the top left cell.
  ASSERT_TRUE(small.too_small);
  // Even the wheel gives nothing here, unlike a wheel turned beside a screen that is shown. The
  // typed z must still come through.
  ExpectMouse(&small, cases);
  ExpectMouse(nullptr, cases);
}

TEST(KeyTranslation, SequencesAndCapabilitiesTheHostDefines) {
  // Searches the table as a plain list and takes the first entry whose bytes match in full, so a
  // sequence that merely starts the same does not count.
  const auto lookup = [](std::string_view bytes) -> std::optional<Key> {
    for (const SequenceKey& entry : CommonKeySequences()) {
      if (bytes == entry.bytes) return entry.key;
    }
    return std::nullopt;
  };
  struct Case {
    const char* bytes;
    Key key;
  };
  // Several spellings lead to one key, since terminals differ: both "[1~" and "[7~" are Home, 71,
  // and both "[1;5D" and "Od" are Ctrl+Left, 115. In the "1;5" forms the 5 is the Ctrl modifier.
  const Case cases[] = {
      {"\x1b[1~", Ext(71)},   {"\x1b[4~", Ext(79)},   {"\x1b[7~", Ext(71)},   {"\x1b[8~", Ext(79)},
      {"\x1b[1;5D", Ext(115)}, {"\x1b[1;5C", Ext(116)}, {"\x1b[1;5F", Ext(117)}, {"\x1bOd", Ext(115)},
      {"\x1bOc", Ext(116)},   {"\x1b[[A", Ext(59)},   {"\x1b[[B", Ext(60)},   {"\x1b[[E", Ext(63)},
      {"\x1b[11~", Ext(59)},  {"\x1b[15~", Ext(63)},  {"\x1b[21~", Ext(68)},  {"\x1b[24~", Ext(134)},
  };
  // The message starts at the second byte, so that a failure does not send a raw Esc to the
  // terminal that shows it.
  for (const Case& c : cases) EXPECT_EQ(Show(lookup(c.bytes)), Show(c.key)) << &c.bytes[1];

  // Rules for the whole table, including the entries not listed above: each sequence begins with
  // Esc and stands for an extended key, never for a typed character.
  for (const SequenceKey& entry : CommonKeySequences()) {
    EXPECT_EQ(entry.bytes[0], '\x1b') << &entry.bytes[1];
    EXPECT_TRUE(entry.key.extended()) << &entry.bytes[1];
  }

  // Ctrl+Left, Ctrl+Right and Ctrl+End as the terminal description names them.
  const auto capability = [](std::string_view name) -> std::optional<Key> {
    for (const CapabilityKey& entry : ExtendedCapabilityKeys()) {
      if (name == entry.name) return entry.key;
    }
    return std::nullopt;
  };
  // The 5 at the end of these names is the same Ctrl modifier as in the sequences, so both tables
  // must agree on 115, 116 and 117.
  EXPECT_EQ(Show(capability("kLFT5")), Show(Ext(115)));
  EXPECT_EQ(Show(capability("kRIT5")), Show(Ext(116)));
  EXPECT_EQ(Show(capability("kEND5")), Show(Ext(117)));
}

}  // namespace
}  // namespace kestrilon
