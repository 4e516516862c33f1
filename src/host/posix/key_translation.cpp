#include "host/posix/key_translation.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include "host/common/cp437.h"
#include "host/posix/mouse_report.h"

namespace kestrilon {
namespace {

constexpr Key Ext(std::uint8_t scan_code) { return Key::Extended(scan_code); }

// PC scan codes of F1-F12, plain and with Shift, Ctrl and Alt.
constexpr std::uint8_t kFunctionScan[4][12] = {
    {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
};

std::optional<Key> FunctionKey(int number) {
  // Terminal descriptions in the xterm tradition number the modified
  // function keys on: F13-F24 with Shift, F25-F36 with Ctrl, F37-F48 with
  // Ctrl and Shift (the PC has no such keys: taken as Ctrl), F49-F60 with Alt.
  if (number < 1 || number > 60) return std::nullopt;
  const int group = (number - 1) / 12;
  const int row = group == 3 ? 2 : group == 4 ? 3 : group;
  return Ext(kFunctionScan[row][(number - 1) % 12]);
}

constexpr CapabilityKey kCapabilityKeys[] = {
    {"kLFT5", Ext(scan::kCtrlLeft)}, {"kRIT5", Ext(scan::kCtrlRight)}, {"kEND5", Ext(scan::kCtrlEnd)},
    {"kHOM5", Ext(119)},             {"kNXT5", Ext(118)},              {"kPRV5", Ext(132)},
    {"kUP5", Ext(141)},              {"kDN5", Ext(145)},               {"kIC5", Ext(146)},
    {"kDC5", Ext(147)},              {"kLFT3", Ext(155)},              {"kRIT3", Ext(157)},
    {"kUP3", Ext(152)},              {"kDN3", Ext(160)},               {"kHOM3", Ext(151)},
    {"kEND3", Ext(159)},             {"kPRV3", Ext(153)},              {"kNXT3", Ext(161)},
    {"kIC3", Ext(162)},              {"kDC3", Ext(163)},               {"kUP", Ext(scan::kUp)},
    {"kDN", Ext(scan::kDown)},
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
    {"\x1b[1;5F", Ext(scan::kCtrlEnd)},  {"\x1b[1;5H", Ext(119)},
    {"\x1bOd", Ext(scan::kCtrlLeft)},    {"\x1bOc", Ext(scan::kCtrlRight)},
    {"\x1b[8^", Ext(scan::kCtrlEnd)},    {"\x1b[7^", Ext(119)},
    // Function keys: xterm, the Linux console, rxvt and old xterm.
    {"\x1bOP", Ext(59)},   {"\x1bOQ", Ext(60)},   {"\x1bOR", Ext(61)},   {"\x1bOS", Ext(62)},
    {"\x1b[[A", Ext(59)},  {"\x1b[[B", Ext(60)},  {"\x1b[[C", Ext(61)},  {"\x1b[[D", Ext(62)},
    {"\x1b[[E", Ext(63)},  {"\x1b[11~", Ext(59)}, {"\x1b[12~", Ext(60)}, {"\x1b[13~", Ext(61)},
    {"\x1b[14~", Ext(62)}, {"\x1b[15~", Ext(63)}, {"\x1b[17~", Ext(64)}, {"\x1b[18~", Ext(65)},
    {"\x1b[19~", Ext(66)}, {"\x1b[20~", Ext(67)}, {"\x1b[21~", Ext(68)}, {"\x1b[23~", Ext(133)},
    {"\x1b[24~", Ext(134)},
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
      return Ext(76);
    case KEY_BTAB:  // Shift+Tab
      return Ext(15);
    default:
      return std::nullopt;
  }
}

std::optional<Key> TranslateCharacter(char32_t ch, TypedText typed) {
  switch (ch) {
    case U'\r':
    case U'\n':
      return kKeyEnter;
    case 0x08:
    case 0x7F:
      return kKeyBackspace;
    case 0x00:  // Ctrl+@, which the PC reports as Ctrl+2
      return Ext(3);
    default:
      break;
  }
  if (ch >= 0x80 && (ch < 0xA0 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))) return std::nullopt;
  if (typed == TypedText::kUnicode && ch >= 0x80) return Key::Unicode(ch);
  if (auto byte = Cp437FromUnicode(ch)) return Key::Char(*byte);
  // A character the code page lacks is still a key, so that the prompt can
  // refuse it instead of losing it without a sign.
  return Key::Unicode(ch);
}

// The length of the escape sequence at events[at] (which is Esc), or 0 when
// the events there are no sequence but keys typed together: a control
// sequence (Esc [, parameter and intermediate bytes, one final byte) or an
// SS3 key (Esc O and one character). A control sequence with parameters that
// the read ends, or a function key interrupts, is one cut short on its way
// (nobody types Esc [ 1 together); it is dropped as far as it goes.
std::size_t SequenceLength(std::span<const InputEvent> events, std::size_t at) {
  const auto plain = [&](std::size_t i) { return i < events.size() && !events[i].key_code; };
  if (!plain(at + 1)) return 0;
  if (events[at + 1].value == 'O') {
    const bool named = plain(at + 2) && events[at + 2].value > 0x20 && events[at + 2].value < 0x7f;
    return named ? 3 : 0;
  }
  if (events[at + 1].value != '[') return 0;
  std::size_t i = at + 2;
  while (plain(i) && events[i].value >= 0x20 && events[i].value <= 0x3f) ++i;
  if (plain(i)) return events[i].value >= 0x40 && events[i].value <= 0x7e ? i + 1 - at : 0;
  return i > at + 2 ? i - at : 0;
}

void TranslateInput(std::span<const InputEvent> events, const RuntimeKeyCodes& runtime, KeyList& out,
                    const ScreenView* mouse_view, TypedText typed) {
  constexpr int kEsc = 0x1b;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const InputEvent& event = events[i];
    if (event.key_code) {
      if (auto key = TranslateKeyCode(event.value, runtime)) out.push_back(*key);
      continue;
    }
    if (event.value == kEsc) {
      if (const std::size_t report = DecodeMouseReport(events.subspan(i), mouse_view, out)) {
        i += report - 1;
        continue;
      }
      if (const std::size_t length = SequenceLength(events, i)) {
        i += length - 1;
        continue;
      }
    }
    if (auto key = TranslateCharacter(static_cast<char32_t>(event.value), typed)) out.push_back(*key);
  }
}

std::span<const CapabilityKey> ExtendedCapabilityKeys() { return kCapabilityKeys; }
std::span<const SequenceKey> CommonKeySequences() { return kCommonSequences; }

}  // namespace kestrilon
