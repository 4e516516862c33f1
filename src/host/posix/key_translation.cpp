#include "host/posix/key_translation.h"

#include "host/common/pc_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace kestrilon {
namespace {

constexpr Key Ext(std::uint8_t scan_code) { return Key::Extended(scan_code); }

constexpr Key Pc(PcKey key, PcModifier modifier = PcModifier::kNone) { return *PcKeyCode(key, modifier); }
constexpr Key Ctrl(PcKey key) { return Pc(key, PcModifier::kCtrl); }
constexpr Key Alt(PcKey key) { return Pc(key, PcModifier::kAlt); }

std::optional<Key> FunctionKey(int number) {
  // Terminal descriptions in the xterm tradition number the modified
  // function keys on: F13-F24 with Shift, F25-F36 with Ctrl, F37-F48 with
  // Ctrl and Shift (the PC has no such keys: taken as Ctrl), F49-F60 with Alt.
  if (number < 1 || number > 60) return std::nullopt;
  constexpr PcModifier kGroups[] = {PcModifier::kNone, PcModifier::kShift, PcModifier::kCtrl, PcModifier::kCtrl,
                                    PcModifier::kAlt};
  const auto key = static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (number - 1) % 12);
  return PcKeyCode(key, kGroups[(number - 1) / 12]);
}

// Ctrl (5) and Alt (3) with the grey keys, as xterm's descriptions name them.
constexpr CapabilityKey kCapabilityKeys[] = {
    {"kLFT5", Ctrl(PcKey::kLeft)},    {"kRIT5", Ctrl(PcKey::kRight)},    {"kEND5", Ctrl(PcKey::kEnd)},
    {"kHOM5", Ctrl(PcKey::kHome)},    {"kNXT5", Ctrl(PcKey::kPageDown)}, {"kPRV5", Ctrl(PcKey::kPageUp)},
    {"kUP5", Ctrl(PcKey::kUp)},       {"kDN5", Ctrl(PcKey::kDown)},      {"kIC5", Ctrl(PcKey::kInsert)},
    {"kDC5", Ctrl(PcKey::kDelete)},   {"kLFT3", Alt(PcKey::kLeft)},      {"kRIT3", Alt(PcKey::kRight)},
    {"kUP3", Alt(PcKey::kUp)},        {"kDN3", Alt(PcKey::kDown)},       {"kHOM3", Alt(PcKey::kHome)},
    {"kEND3", Alt(PcKey::kEnd)},      {"kPRV3", Alt(PcKey::kPageUp)},    {"kNXT3", Alt(PcKey::kPageDown)},
    {"kIC3", Alt(PcKey::kInsert)},    {"kDC3", Alt(PcKey::kDelete)},     {"kUP", Pc(PcKey::kUp)},
    {"kDN", Pc(PcKey::kDown)},
};

constexpr SequenceKey kCommonSequences[] = {
    // Home and End: VT220 style (Linux console, screen, tmux), rxvt, and
    // both cursor modes of xterm.
    {"\x1b[1~", Ext(scan::kHome)}, {"\x1b[4~", Ext(scan::kEnd)},
    {"\x1b[7~", Ext(scan::kHome)}, {"\x1b[8~", Ext(scan::kEnd)},
    {"\x1b[H", Ext(scan::kHome)},  {"\x1b[F", Ext(scan::kEnd)},
    {"\x1bOH", Ext(scan::kHome)},  {"\x1bOF", Ext(scan::kEnd)},
    // The arrows in both cursor modes, for terminals that ignore keypad mode.
    {"\x1b[A", Ext(scan::kUp)},    {"\x1b[B", Ext(scan::kDown)},
    {"\x1b[C", Ext(scan::kRight)}, {"\x1b[D", Ext(scan::kLeft)},
    {"\x1bOA", Ext(scan::kUp)},    {"\x1bOB", Ext(scan::kDown)},
    {"\x1bOC", Ext(scan::kRight)}, {"\x1bOD", Ext(scan::kLeft)},
    {"\x1b[2~", Ext(scan::kInsert)}, {"\x1b[3~", Ext(scan::kDelete)},
    {"\x1b[5~", Ext(scan::kPageUp)}, {"\x1b[6~", Ext(scan::kPageDown)},
    // Ctrl with the arrows and End: xterm, rxvt.
    {"\x1b[1;5D", Ext(scan::kCtrlLeft)}, {"\x1b[1;5C", Ext(scan::kCtrlRight)},
    {"\x1b[1;5F", Ext(scan::kCtrlEnd)},  {"\x1b[1;5H", Ctrl(PcKey::kHome)},
    {"\x1bOd", Ext(scan::kCtrlLeft)},    {"\x1bOc", Ext(scan::kCtrlRight)},
    {"\x1b[8^", Ext(scan::kCtrlEnd)},    {"\x1b[7^", Ctrl(PcKey::kHome)},
    // Function keys: xterm, the Linux console, rxvt and old xterm.
    {"\x1bOP", Pc(PcKey::kF1)},   {"\x1bOQ", Pc(PcKey::kF2)},   {"\x1bOR", Pc(PcKey::kF3)},   {"\x1bOS", Pc(PcKey::kF4)},
    {"\x1b[[A", Pc(PcKey::kF1)},  {"\x1b[[B", Pc(PcKey::kF2)},  {"\x1b[[C", Pc(PcKey::kF3)},  {"\x1b[[D", Pc(PcKey::kF4)},
    {"\x1b[[E", Pc(PcKey::kF5)},  {"\x1b[11~", Pc(PcKey::kF1)}, {"\x1b[12~", Pc(PcKey::kF2)}, {"\x1b[13~", Pc(PcKey::kF3)},
    {"\x1b[14~", Pc(PcKey::kF4)}, {"\x1b[15~", Pc(PcKey::kF5)}, {"\x1b[17~", Pc(PcKey::kF6)}, {"\x1b[18~", Pc(PcKey::kF7)},
    {"\x1b[19~", Pc(PcKey::kF8)}, {"\x1b[20~", Pc(PcKey::kF9)}, {"\x1b[21~", Pc(PcKey::kF10)}, {"\x1b[23~", Pc(PcKey::kF11)},
    {"\x1b[24~", Pc(PcKey::kF12)},
};

}  // namespace

std::optional<Key> TranslateKeyCode(int code, const RuntimeKeyCodes& runtime) {
  if (code >= kOwnKeyCodeBase && code < kOwnKeyCodeBase + 256) {
    return Ext(static_cast<std::uint8_t>(code - kOwnKeyCodeBase));
  }
  if (auto found = runtime.find(code); found != runtime.end()) return found->second;
  if (code > KEY_F0 && code <= KEY_F(60)) return FunctionKey(code - KEY_F0);
  switch (code) {
    case KEY_ENTER:
      return kKeyEnter;
    case KEY_BACKSPACE:
      return kKeyBackspace;
    case KEY_UP:
    case KEY_SR:  // Shift+Up; Shift does not change the PC's grey arrows
      return kKeyUp;
    case KEY_DOWN:
    case KEY_SF:
      return kKeyDown;
    case KEY_LEFT:
    case KEY_SLEFT:
      return kKeyLeft;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return kKeyRight;
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
    case KEY_FIND:  // the VT220 key in the place of Home
      return Ext(scan::kHome);
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
    case KEY_SELECT:  // the VT220 key in the place of End
      return Ext(scan::kEnd);
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return Ext(scan::kPageUp);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return Ext(scan::kPageDown);
    case KEY_IC:
    case KEY_SIC:
      return Ext(scan::kInsert);
    case KEY_DC:
    case KEY_SDC:
      return Ext(scan::kDelete);
    case KEY_B2:  // the keypad's 5 without Num Lock
      return Pc(PcKey::kKeypad5);
    case KEY_BTAB:  // Shift+Tab
      return Pc(PcKey::kTab, PcModifier::kShift);
    default:
      return std::nullopt;
  }
}

void TranslateInput(std::span<const InputEvent> events, const RuntimeKeyCodes& runtime, KeyList& out,
                    const ScreenView* mouse_view, TypedText typed) {
  const KeySource keys{[&runtime](int code) { return TranslateKeyCode(code, runtime); }, nullptr};
  DecodeInput(events, keys, out, mouse_view, typed, true);
}

std::span<const CapabilityKey> ExtendedCapabilityKeys() { return kCapabilityKeys; }
std::span<const SequenceKey> CommonKeySequences() { return kCommonSequences; }

}  // namespace kestrilon
