#include "host/common/mouse_report.h"

#include <algorithm>

namespace kestrilon {
namespace {

constexpr int kEsc = 0x1b;
// Bits of the button byte: the button in the low two bits (3 is a release
// in the X10 form), Shift, Alt and Ctrl above them, then motion, the wheel
// (buttons 4 to 7) and buttons 8 to 11.
constexpr int kButtonBits = 3, kMotionBit = 32, kWheelBit = 64, kExtraButtonsBit = 128;

bool IsChar(const InputEvent& event, int ch) { return !event.key_code && event.value == ch; }

// The press a report's button byte and position stand for, if the core acts
// on it. `pressed` is false for an SGR release.
void Press(int button, bool pressed, int window_row, int window_col, const ScreenView* view, KeyList& out) {
  if (!pressed || view == nullptr || view->too_small || (button & (kMotionBit | kExtraButtonsBit)) != 0) return;
  if ((button & kWheelBit) != 0) {
    // Buttons 4 and 5 are the wheel's up and down turns; 6 and 7 turn it
    // sideways, which means nothing here. Anywhere in the window.
    if ((button & kButtonBits) == 0) out.push_back(Key::Wheel(MouseAction::kWheelUp));
    if ((button & kButtonBits) == 1) out.push_back(Key::Wheel(MouseAction::kWheelDown));
    return;
  }
  if ((button & kButtonBits) != 0) return;  // middle, right, or an X10 release
  if (auto cell = view->ScreenCellAt(TerminalPosition{window_row, window_col}))
    out.push_back(Key::LeftClick(cell->row, cell->col));
}

// ESC [ < b ; x ; y M|m. Positions count from 1.
std::size_t DecodeSgr(std::span<const InputEvent> events, const ScreenView* view, KeyList& out) {
  constexpr int kLimit = 1 << 20;  // no terminal counts further; keeps the sums in range
  int numbers[3] = {0, 0, 0};
  int count = 0;
  bool digits = false;
  for (std::size_t i = 3; i < events.size(); ++i) {
    const InputEvent& event = events[i];
    if (event.key_code) return 0;
    if (event.value >= '0' && event.value <= '9') {
      if (count == 3) return 0;
      numbers[count] = std::min(numbers[count] * 10 + (event.value - '0'), kLimit);
      digits = true;
    } else if (event.value == ';' && digits && count < 2) {
      ++count;
      digits = false;
    } else if ((event.value == 'M' || event.value == 'm') && digits && count == 2) {
      Press(numbers[0], event.value == 'M', numbers[2] - 1, numbers[1] - 1, view, out);
      return i + 1;
    } else {
      return 0;
    }
  }
  return 0;
}

// ESC [ M b x y, each of the three the value plus 32, positions from 1.
// Terminals in the UTF-8 variant of this form send values past 95 as UTF-8,
// which arrives here as one character each.
std::size_t DecodeX10(std::span<const InputEvent> events, const ScreenView* view, KeyList& out) {
  constexpr std::size_t kLength = 6;
  std::size_t end = 3;
  while (end < events.size() && end < kLength && !events[end].key_code) ++end;
  if (end < kLength) return end;  // cut short: what there is goes, nothing is pressed
  const int button = events[3].value - 32, col = events[4].value - 32, row = events[5].value - 32;
  if (button >= 0 && col >= 1 && row >= 1) Press(button, true, row - 1, col - 1, view, out);
  return kLength;
}

}  // namespace

std::size_t DecodeMouseReport(std::span<const InputEvent> events, const ScreenView* view, KeyList& out) {
  if (events.size() < 3 || !IsChar(events[0], kEsc) || !IsChar(events[1], '[')) return 0;
  if (IsChar(events[2], '<')) return DecodeSgr(events, view, out);
  if (IsChar(events[2], 'M')) return DecodeX10(events, view, out);
  return 0;
}

}  // namespace kestrilon
