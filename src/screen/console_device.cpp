// The console device: the ANSI subset of a PC console driver, painted into
// the TextScreen. See console_device.h for the sequences it understands.
#include "screen/console_device.h"
#include "platform/pc.h"

#include <algorithm>

namespace kestrilon {
namespace {

constexpr unsigned char kEsc = 27;
constexpr int kRows = TextScreen::kRows;
constexpr int kCols = TextScreen::kCols;
// A parameter never needs more digits than this; longer ones are capped so
// that an absurd sequence cannot overflow.
constexpr int kParameterCap = 9999;

bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

int ConsoleDevice::foreground() const { return fg_ + (bright_ ? 8 : 0); }

void ConsoleDevice::Write(std::string_view bytes, TextScreen& screen) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (parse_) {
      case Parse::kText:
        if (byte == kEsc) {
          parse_ = Parse::kEscape;
        } else {
          PutChar(byte, screen);
        }
        break;
      case Parse::kEscape:
        if (byte == '[') {
          parse_ = Parse::kParameters;
          parameter_count_ = 0;
          std::fill(std::begin(parameters_), std::end(parameters_), 0);
          std::fill(std::begin(parameter_given_), std::end(parameter_given_), false);
        } else if (byte != kEsc) {
          parse_ = Parse::kText;  // ESC and one other byte: not a control sequence
        }
        break;
      case Parse::kParameters:
        // Only the sequences listed in the header do anything. Any other
        // final byte, any intermediate or private-marker byte, and any
        // parameter beyond the sixteenth are ignored on purpose: a PC console
        // driver skips what it does not know, and so must this device.
        if (byte >= '0' && byte <= '9') {
          if (parameter_count_ == 0) parameter_count_ = 1;
          const int i = parameter_count_ - 1;
          if (i < kMaxParameters) {
            parameters_[i] = std::min(parameters_[i] * 10 + (byte - '0'), kParameterCap);
            parameter_given_[i] = true;
          }
        } else if (byte == ';') {
          if (parameter_count_ == 0) parameter_count_ = 1;
          if (parameter_count_ <= kMaxParameters) ++parameter_count_;
        } else if (byte == kEsc) {
          parse_ = Parse::kEscape;  // a new sequence abandons the unfinished one
        } else if (IsFinalByte(byte)) {
          parameter_count_ = std::min(parameter_count_, kMaxParameters);
          Execute(static_cast<char>(byte), screen);
          parse_ = Parse::kText;
        }
        break;
    }
  }
}

Cell ConsoleDevice::Coloured(unsigned char ch) const {
  return Cell{ch, static_cast<std::uint8_t>(foreground()), static_cast<std::uint8_t>(bg_), blink_};
}

void ConsoleDevice::PutChar(unsigned char ch, TextScreen& screen) {
  // A cursor below the last row (reached only by wrapping out of row 25)
  // scrolls the whole screen up when the next character comes.
  if (row_ > kRows) {
    screen.ScrollUp(1, kRows, Coloured(' '));
    row_ = kRows;
  }
  screen.set(row_, col_, Coloured(ch));
  // Immediate wrap: after column 80 the cursor is already on the next row.
  if (++col_ > kCols) {
    col_ = 1;
    ++row_;
  }
}

void ConsoleDevice::Execute(char final_byte, TextScreen& screen) {
  // A parameter of 0 or a missing one counts as 1 for positions and counts.
  const auto at_least_one = [this](int i) {
    return i < parameter_count_ && parameter_given_[i] && parameters_[i] > 0 ? parameters_[i] : 1;
  };
  switch (final_byte) {
    case 'H':
      // Rows beyond the screen (the text uses up to 35) are accepted and
      // held at the last row; nothing scrolls.
      row_ = std::min(at_least_one(0), kRows);
      col_ = std::min(at_least_one(1), kCols);
      break;
    case 's':
      saved_row_ = row_;
      saved_col_ = col_;
      break;
    case 'u':
      row_ = saved_row_;
      col_ = saved_col_;
      break;
    case 'J':
      if (parameter_count_ == 1 && parameters_[0] == 2) {
        screen.Fill(1, kRows, Coloured(' '));
        row_ = 1;
        col_ = 1;
      }
      break;
    case 'D':
      col_ = std::max(col_ - at_least_one(0), 1);
      break;
    case 'm':
      SelectGraphicRendition();
      break;
    default:
      break;
  }
}

void ConsoleDevice::SelectGraphicRendition() {
  // No parameter at all means 0.
  const int count = std::max(parameter_count_, 1);
  for (int i = 0; i < count; ++i) {
    const int p = parameters_[i];
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      bright_ = false;
      blink_ = false;
    } else if (p == 1) {
      bright_ = true;
    } else if (p == 5) {
      blink_ = true;
    } else if (p >= 30 && p <= 37) {
      fg_ = PcFromAnsi(p - 30);
    } else if (p >= 40 && p <= 47) {
      bg_ = PcFromAnsi(p - 40);
    }
  }
}

}  // namespace kestrilon
