#include "host/windows/console_keys.h"

#include "host/common/pc_keys.h"
#include "host/common/typed_character.h"

namespace kestrilon {
namespace {

// The PC's scan code for Alt and a letter, digit, '-' or '='.
std::optional<std::uint8_t> AltCode(char32_t ch) {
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
    // As the terminal's characters: one beyond the code page is a Unicode
    // key, which the prompt refuses unless the console can carry it.
    return TranslateCharacter(event.character, TypedText::kCodePage437);
  }

  const std::optional<PcKey> key = PcKeyOfScanCode(event.scan_code);
  if (!key) return std::nullopt;
  const PcModifier modifier = alt    ? PcModifier::kAlt
                              : ctrl  ? PcModifier::kCtrl
                              : shift ? PcModifier::kShift
                                      : PcModifier::kNone;
  return PcKeyCode(*key, modifier);
}

std::optional<char32_t> SurrogatePairs::add(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_ = unit;
    return std::nullopt;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    const char16_t high = high_;
    high_ = 0;
    if (high == 0) return std::nullopt;  // a low half alone is no character
    return static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
  }
  high_ = 0;
  return unit;
}

}  // namespace kestrilon
