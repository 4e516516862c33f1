#include "host/windows/console_keys.h"

#include "host/common/cp437.h"

namespace kestrilon {
namespace {

enum Modifier { kPlain, kWithShift, kWithCtrl, kWithAlt };

// The PC codes of the keys without a character, by the key's scan code:
// plain, with Shift, with Ctrl, with Alt (0: the PC has no code for it).
struct ExtendedKey {
  std::uint8_t scan_code;
  std::uint8_t codes[4];
};

constexpr ExtendedKey kExtendedKeys[] = {
    {59, {59, 84, 94, 104}},    {60, {60, 85, 95, 105}},    {61, {61, 86, 96, 106}},
    {62, {62, 87, 97, 107}},    {63, {63, 88, 98, 108}},    {64, {64, 89, 99, 109}},
    {65, {65, 90, 100, 110}},   {66, {66, 91, 101, 111}},   {67, {67, 92, 102, 112}},
    {68, {68, 93, 103, 113}},   {87, {133, 135, 137, 139}}, {88, {134, 136, 138, 140}},
    {71, {71, 71, 119, 151}},   {72, {72, 72, 141, 152}},   {73, {73, 73, 132, 153}},
    {75, {75, 75, 115, 155}},   {77, {77, 77, 116, 157}},   {79, {79, 79, 117, 159}},
    {80, {80, 80, 145, 160}},   {81, {81, 81, 118, 161}},   {82, {82, 82, 146, 162}},
    {83, {83, 83, 147, 163}},
};

// The PC's scan code for Alt and a letter, digit, '-' or '='.
std::optional<std::uint8_t> AltCode(char16_t ch) {
  static constexpr std::uint8_t kLetters[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
  };
  if (ch >= u'a' && ch <= u'z') return kLetters[ch - u'a'];
  if (ch >= u'A' && ch <= u'Z') return kLetters[ch - u'A'];
  if (ch >= u'1' && ch <= u'9') return static_cast<std::uint8_t>(120 + (ch - u'1'));
  if (ch == u'0') return std::uint8_t{129};
  if (ch == u'-') return std::uint8_t{130};
  if (ch == u'=') return std::uint8_t{131};
  return std::nullopt;
}

}  // namespace

std::optional<Key> TranslateConsoleKey(const ConsoleKeyEvent& event) {
  using namespace console_state;
  const bool alt = (event.state & (kLeftAlt | kRightAlt)) != 0;
  const bool ctrl = (event.state & (kLeftCtrl | kRightCtrl)) != 0;
  const bool shift = (event.state & kShift) != 0;
  // Ctrl with Alt is AltGr on many layouts: the character it types counts.
  const bool alt_only = alt && !ctrl;

  if (event.character != 0) {
    if (alt_only) {
      if (auto code = AltCode(event.character)) return Key::Extended(*code);
    }
    // A character beyond the code page is a Unicode key, so that the prompt
    // can refuse it instead of losing it without a sign. One beyond the
    // 16-bit plane comes as two halves: the first stands for it, as the
    // replacement character, and the second is dropped.
    if (event.character >= 0xD800 && event.character <= 0xDBFF) return Key::Unicode(0xFFFD);
    if (event.character >= 0xDC00 && event.character <= 0xDFFF) return std::nullopt;
    if (event.character == u'\n') return kKeyEnter;  // Ctrl+Enter types LF
    if (event.character == 127) return kKeyBackspace;
    if (auto byte = Cp437FromUnicode(event.character)) return Key::Char(*byte);
    return Key::Unicode(event.character);
  }

  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.scan_code != event.scan_code) continue;
    const Modifier modifier = alt ? kWithAlt : ctrl ? kWithCtrl : shift ? kWithShift : kPlain;
    const std::uint8_t code = key.codes[modifier];
    if (code == 0) return std::nullopt;
    return Key::Extended(code);
  }
  return std::nullopt;
}

}  // namespace kestrilon
