// Console key events to PC keys: characters, the keys without one by their
// scan code, and the modifiers that change a key's PC code.
#include <gtest/gtest.h>

#include <optional>

#include "host/windows/console_keys.h"
#include "launch/line_editor.h"

namespace kestrilon {
namespace {

using namespace console_state;

struct KeyCase {
  const char* what;
  ConsoleKeyEvent event;
  std::optional<Key> expected;
};

TEST(ConsoleKeys, TranslatesEachKindOfKey) {
  const KeyCase cases[] = {
      {"letter", {u'a', 30, 0}, Key::Char('a')},
      {"shifted letter", {u'A', 30, kShift}, Key::Char('A')},
      {"Enter", {u'\r', 28, 0}, kKeyEnter},
      {"Ctrl+Enter types LF, which is no Enter", {u'\n', 28, kLeftCtrl}, Key::Char(10)},
      {"Esc", {27, 1, 0}, kKeyEsc},
      {"Backspace", {8, 14, 0}, kKeyBackspace},
      {"Ctrl+Backspace types DEL", {127, 14, kLeftCtrl}, kKeyBackspace},
      {"Tab", {u'\t', 15, 0}, kKeyTab},
      {"Ctrl+C is a key, not a signal", {3, 46, kLeftCtrl}, kKeyCtrlC},
      {"code page 437 letter", {u'\u00E9', 0, 0}, Key::Char(0x82)},
      {"box drawing", {u'\u2550', 0, 0}, Key::Char(0xCD)},
      {"outside the code page: a key for the prompt to refuse", {u'\u20AC', 0, 0}, Key::Unicode(U'\u20AC')},
      {"beyond the Basic Multilingual Plane", {U'\U0001F600', 0, 0}, Key::Unicode(U'\U0001F600')},
      {"a C1 control is no key", {0x85, 0, 0}, std::nullopt},
      {"half of a surrogate pair", {0xD83D, 0, 0}, std::nullopt},
      {"F1", {0, 59, 0}, kKeyF1},
      {"F10", {0, 68, 0}, Key::Extended(68)},
      {"F11 takes the PC's extended code", {0, 87, 0}, Key::Extended(133)},
      {"F12", {0, 88, 0}, Key::Extended(134)},
      {"Shift+F1", {0, 59, kShift}, Key::Extended(84)},
      {"Ctrl+F1", {0, 59, kRightCtrl}, Key::Extended(94)},
      {"Alt+F1", {0, 59, kLeftAlt}, Key::Extended(104)},
      {"Up", {0, 72, 0}, kKeyUp},
      {"Down", {0, 80, 0}, kKeyDown},
      {"Left", {0, 75, 0}, kKeyLeft},
      {"Right", {0, 77, 0}, kKeyRight},
      {"Shift+Right is Right", {0, 77, kShift}, kKeyRight},
      {"Home", {0, 71, 0}, Key::Extended(scan::kHome)},
      {"End", {0, 79, 0}, Key::Extended(scan::kEnd)},
      {"PageUp", {0, 73, 0}, Key::Extended(scan::kPageUp)},
      {"PageDown", {0, 81, 0}, Key::Extended(scan::kPageDown)},
      {"Insert", {0, 82, 0}, Key::Extended(scan::kInsert)},
      {"Delete", {0, 83, 0}, Key::Extended(scan::kDelete)},
      {"Ctrl+Left", {0, 75, kLeftCtrl}, Key::Extended(scan::kCtrlLeft)},
      {"Ctrl+Right", {0, 77, kLeftCtrl}, Key::Extended(scan::kCtrlRight)},
      {"Ctrl+End", {0, 79, kRightCtrl}, Key::Extended(scan::kCtrlEnd)},
      {"Ctrl+Home", {0, 71, kLeftCtrl}, Key::Extended(119)},
      {"Alt+Up", {0, 72, kLeftAlt}, Key::Extended(152)},
      {"Alt+letter", {u'x', 45, kLeftAlt}, Key::Extended(45)},
      {"Alt+digit", {u'1', 2, kLeftAlt}, Key::Extended(120)},
      {"Alt+0", {u'0', 11, kLeftAlt}, Key::Extended(129)},
      {"AltGr (Ctrl+Alt) types its character", {u'@', 16, kRightAlt | kLeftCtrl}, Key::Char('@')},
      {"Shift alone", {0, 42, kShift}, std::nullopt},
      {"Ctrl alone", {0, 29, kLeftCtrl}, std::nullopt},
      {"Alt alone", {0, 56, kLeftAlt}, std::nullopt},
      {"Caps Lock", {0, 58, 0}, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(TranslateConsoleKey(c.event), c.expected) << c.what;
  }
}

// A character beyond code page 437 typed on the console reaches the line
// entry as the same character typed in a UTF-8 terminal does; one the code
// page has keeps its code page byte, as the batch file cmd.exe reads wants.
TEST(ConsoleKeys, ACharacterBeyondTheCodePageReachesTheLineEntry) {
  const ConsoleKeyEvent typed[] = {{u'5', 6, 0}, {u'\u20AC', 0, 0}, {u' ', 57, 0}, {u'\u00E9', 0, 0}, {u'\u65E5', 0, 0}};
  LineEditor editor;
  for (const ConsoleKeyEvent& event : typed) {
    const std::optional<Key> key = TranslateConsoleKey(event);
    ASSERT_TRUE(key.has_value()) << static_cast<int>(event.character);
    EXPECT_EQ(editor.Apply(*key), EditResult::kEdited);
  }
  EXPECT_EQ(editor.text(), "5\xE2\x82\xAC \x82\xE6\x97\xA5");
  EXPECT_EQ(editor.length(), 5u);
}

// The console sends a character beyond U+FFFF as its two UTF-16 halves,
// one key event each.
TEST(ConsoleKeys, SurrogatePairsAreJoined) {
  SurrogatePairs pairs;
  EXPECT_EQ(pairs.add(u'a'), std::optional<char32_t>(U'a'));
  EXPECT_EQ(pairs.add(0xD83D), std::nullopt);
  EXPECT_EQ(pairs.add(0xDE00), std::optional<char32_t>(U'\U0001F600'));
  EXPECT_EQ(pairs.add(0xDE00), std::nullopt);  // a second half alone
  EXPECT_EQ(pairs.add(0xD83D), std::nullopt);
  EXPECT_EQ(pairs.add(u'b'), std::optional<char32_t>(U'b'));  // a first half alone is dropped
}

}  // namespace
}  // namespace kestrilon
