#include "host/common/typed_character.h"

#include "host/common/cp437.h"
#include "host/common/pc_keys.h"

namespace kestrilon {

std::optional<Key> TranslateCharacter(char32_t ch, TypedText typed) {
  switch (ch) {
    case 0x08:
    case 0x7F:
      return kKeyBackspace;
    case 0x00:
      return *PcKeyCode(PcKey::kDigit2, PcModifier::kCtrl);
    default:
      break;
  }
  const bool beyond_ascii = ch >= 0x80;
  if (beyond_ascii && (ch < 0xA0 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))) return std::nullopt;
  if (typed == TypedText::kUnicode && beyond_ascii) return Key::Unicode(ch);
  if (auto byte = Cp437FromUnicode(ch)) return Key::Char(*byte);
  return Key::Unicode(ch);
}

}  // namespace kestrilon
