// Terminal input to PC keys. curses hands over either a character or a
// function key code; this turns them into what the PC keyboard reports:
// one character code, or code 0 and a scan code.
//
// The functions here are pure. The terminal host feeds them what curses
// returns and tells them the key codes that only exist at run time (keys
// named by extended terminfo capabilities such as kLFT5, whose codes curses
// assigns when it loads the terminal description).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "host/common/input_decoder.h"
#include "host/common/input_event.h"
#include "host/common/screen_view.h"
#include "host/common/typed_character.h"
#include "platform/key.h"

namespace kestrilon {

// Key codes the host gives to byte sequences it defines itself with
// define_key: the scan code of the key, offset into a range curses never
// assigns.
inline constexpr int kOwnKeyCodeBase = 0x4000;
constexpr int OwnKeyCode(std::uint8_t scan_code) { return kOwnKeyCodeBase + scan_code; }

// Run-time key codes (extended capabilities, sequences the description
// already knows under a code without a meaning of its own) and their keys.
using RuntimeKeyCodes = std::unordered_map<int, Key>;

// A function key code. Nothing for codes that are no key (KEY_RESIZE, mouse)
// or that the PC keyboard has no key for.
std::optional<Key> TranslateKeyCode(int code, const RuntimeKeyCodes& runtime);

// Everything curses delivered in one go, decoded as input_decoder.h says,
// with nothing left to wait for: the function key codes as
// TranslateKeyCode gives them.
void TranslateInput(std::span<const InputEvent> events, const RuntimeKeyCodes& runtime, KeyList& out,
                    const ScreenView* mouse_view = nullptr, TypedText typed = TypedText::kCodePage437);

// Extended terminfo capabilities of keys the standard key codes lack. The
// host looks each one up at run time.
struct CapabilityKey {
  const char* name;
  Key key;
};
std::span<const CapabilityKey> ExtendedCapabilityKeys();

// Byte sequences that common terminals send and that terminal descriptions
// often lack. The host defines each one that the description does not know.
struct SequenceKey {
  const char* bytes;
  Key key;
};
std::span<const SequenceKey> CommonKeySequences();

}  // namespace kestrilon
