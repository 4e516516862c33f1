// The PC keyboard's keys without a character, by name: the scan code the
// keyboard sends for each (the Windows console reports it as it is) and the
// extended code the PC gives it alone and with Shift, Ctrl or Alt. Both key
// translators name their keys here: the terminal's (curses key codes and
// terminfo capabilities) and the console's (scan codes and modifiers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "platform/key.h"

namespace kestrilon {

enum class PcKey : std::uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPageUp, kLeft, kRight, kEnd, kDown, kPageDown, kInsert, kDelete,
  // Keys that have a character, and an extended code only with a modifier
  // (Shift+Tab, Ctrl+2), or only without Num Lock (the keypad's 5).
  kTab, kDigit2, kKeypad5,
};

// Which modifier the PC's code is for. Shift leaves the grey keys as they
// are; with more than one held, Alt wins over Ctrl, Ctrl over Shift.
enum class PcModifier : std::uint8_t { kNone, kShift, kCtrl, kAlt };

// The key the PC reports for `key` with `modifier`; nothing where it has
// no extended code (Alt with the keypad's 5, Tab alone: a character).
constexpr std::optional<Key> PcKeyCode(PcKey key, PcModifier modifier = PcModifier::kNone);

// The function or grey key the keyboard's `scan_code` belongs to (the
// console's wVirtualScanCode); nothing for any other key.
constexpr std::optional<PcKey> PcKeyOfScanCode(std::uint16_t scan_code);

namespace pc_keys {

struct PcKeyCodes {
  PcKey key;
  std::uint8_t scan_code;  // what the keyboard sends; 0: looked up by name only
  std::uint8_t codes[4];   // alone, with Shift, Ctrl, Alt (0: none)
};

// In the order of PcKey.
inline constexpr PcKeyCodes kTable[] = {
    {PcKey::kF1, 59, {59, 84, 94, 104}},
    {PcKey::kF2, 60, {60, 85, 95, 105}},
    {PcKey::kF3, 61, {61, 86, 96, 106}},
    {PcKey::kF4, 62, {62, 87, 97, 107}},
    {PcKey::kF5, 63, {63, 88, 98, 108}},
    {PcKey::kF6, 64, {64, 89, 99, 109}},
    {PcKey::kF7, 65, {65, 90, 100, 110}},
    {PcKey::kF8, 66, {66, 91, 101, 111}},
    {PcKey::kF9, 67, {67, 92, 102, 112}},
    {PcKey::kF10, 68, {68, 93, 103, 113}},
    {PcKey::kF11, 87, {133, 135, 137, 139}},
    {PcKey::kF12, 88, {134, 136, 138, 140}},
    {PcKey::kHome, 71, {scan::kHome, scan::kHome, 119, 151}},
    {PcKey::kUp, 72, {scan::kUp, scan::kUp, 141, 152}},
    {PcKey::kPageUp, 73, {scan::kPageUp, scan::kPageUp, 132, 153}},
    {PcKey::kLeft, 75, {scan::kLeft, scan::kLeft, scan::kCtrlLeft, 155}},
    {PcKey::kRight, 77, {scan::kRight, scan::kRight, scan::kCtrlRight, 157}},
    {PcKey::kEnd, 79, {scan::kEnd, scan::kEnd, scan::kCtrlEnd, 159}},
    {PcKey::kDown, 80, {scan::kDown, scan::kDown, 145, 160}},
    {PcKey::kPageDown, 81, {scan::kPageDown, scan::kPageDown, 118, 161}},
    {PcKey::kInsert, 82, {scan::kInsert, scan::kInsert, 146, 162}},
    {PcKey::kDelete, 83, {scan::kDelete, scan::kDelete, 147, 163}},
    {PcKey::kTab, 0, {0, 15, 0, 0}},
    {PcKey::kDigit2, 0, {0, 0, 3, 0}},
    {PcKey::kKeypad5, 0, {76, 0, 143, 0}},
};

constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    if (static_cast<std::size_t>(kTable[i].key) != i) return false;
  }
  return true;
}
static_assert(InOrder(), "kTable is indexed by PcKey");

}  // namespace pc_keys

constexpr std::optional<Key> PcKeyCode(PcKey key, PcModifier modifier) {
  const std::uint8_t code = pc_keys::kTable[static_cast<std::size_t>(key)].codes[static_cast<std::size_t>(modifier)];
  if (code == 0) return std::nullopt;
  return Key::Extended(code);
}

constexpr std::optional<PcKey> PcKeyOfScanCode(std::uint16_t scan_code) {
  for (const pc_keys::PcKeyCodes& entry : pc_keys::kTable) {
    if (entry.scan_code != 0 && entry.scan_code == scan_code) return entry.key;
  }
  return std::nullopt;
}

}  // namespace kestrilon
