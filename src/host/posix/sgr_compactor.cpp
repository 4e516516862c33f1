#include "host/posix/sgr_compactor.h"

#include <charconv>

namespace kestrilon {
namespace {

constexpr char kEsc = '\033';

bool IsForeground(int value) { return (value >= 30 && value <= 37) || (value >= 90 && value <= 97); }
bool IsBackground(int value) { return (value >= 40 && value <= 47) || (value >= 100 && value <= 107); }

// The parameters of an SGR one by one ("" is 0). False for a field that is
// not a plain number (a colon's sub-parameters).
template <typename Each>
bool ForEachField(std::string_view parameters, Each each) {
  for (;;) {
    const std::size_t end = parameters.find(';');
    const std::string_view field = parameters.substr(0, end);
    int value = 0;
    if (!field.empty()) {
      const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (error != std::errc() || stop != field.data() + field.size()) return false;
    }
    if (!each(value)) return false;
    if (end == std::string_view::npos) return true;
    parameters.remove_prefix(end + 1);
  }
}

// Moves of the cursor that neither draw nor scroll: CUU, CUD, CUF, CUB,
// CNL, CPL, CHA, CUP, HPR, VPA, VPR, HVP, HPA.
bool MovesOnly(char final_byte) { return std::string_view("ABCDEFGHadef`").find(final_byte) != std::string_view::npos; }

// DEC private modes that switch screens, and so may bring back the colours
// saved with the cursor.
bool SwitchesScreens(std::string_view parameters) {
  bool switches = false;
  ForEachField(parameters, [&](int value) {
    switches = switches || value == 47 || value == 1047 || value == 1048 || value == 1049;
    return true;
  });
  return switches;
}

}  // namespace

bool SgrCompactor::SetColour(int value, Colours& colours) {
  if (value == 0) {
    colours.fg = colours.bg = kDefault;
  } else if (value == 39) {
    colours.fg = kDefault;
  } else if (value == 49) {
    colours.bg = kDefault;
  } else if (IsForeground(value)) {
    colours.fg = value;
  } else if (IsBackground(value)) {
    colours.bg = value;
  } else {
    return false;
  }
  return true;
}

bool SgrCompactor::GatherColours(std::string_view parameters, Colours& wanted, bool& reset) {
  return ForEachField(parameters, [&](int value) {
    reset = reset || value == 0;
    return SetColour(value, wanted);
  });
}

void SgrCompactor::Apply(std::string_view parameters, Colours& colours) {
  const bool plain_numbers = ForEachField(parameters, [&](int value) {
    if (SetColour(value, colours)) {
      colours.plain = colours.plain || value == 0;
      return true;
    }
    if (value == 38 || value == 48) return false;  // an extended colour, whose fields follow
    colours.plain = false;
    return true;
  });
  if (!plain_numbers) colours = Colours{};
}

void SgrCompactor::send_wanted(std::string& out) {
  // With an attribute that may be on, a reset must go out; with none, a
  // reset is only the default colours.
  bool reset = reset_wanted_ && !sent_.plain;
  Colours from = sent_;
  std::string parameters;
  if (reset) {
    parameters = "0";
    from = Colours{kDefault, kDefault, true};
  }
  const auto add = [&](int want, int have, int default_value) {
    if (want == kUnknown || want == have) return;
    if (!parameters.empty()) parameters += ';';
    char digits[8];
    const int value = want == kDefault ? default_value : want;
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    parameters.append(digits, end);
  };
  add(wanted_.fg, from.fg, 39);
  add(wanted_.bg, from.bg, 49);
  // Back to the default colours, where no attribute is to stay on, the
  // reset is the shortest way.
  const bool no_attribute_kept = reset_wanted_ || sent_.plain;
  if (!parameters.empty() && no_attribute_kept && wanted_.fg == kDefault && wanted_.bg == kDefault) {
    parameters = "0";
    reset = true;
  }
  if (!parameters.empty()) {
    out += kEsc;
    out += '[';
    if (parameters != "0") out += parameters;  // "\033[m" is the reset
    out += 'm';
  }
  sent_ = Colours{wanted_.fg, wanted_.bg, reset || sent_.plain};
  wanted_ = sent_;
  reset_wanted_ = false;
}

void SgrCompactor::compact(std::string_view in, std::string& out) {
  std::size_t at = 0;
  const auto cut_off = [&] {
    send_wanted(out);
    out.append(in.substr(at));
    forget();
  };
  while (at < in.size()) {
    if (in[at] != kEsc) {
      const std::size_t end = std::min(in.find(kEsc, at), in.size());
      const std::string_view text = in.substr(at, end - at);
      // A carriage return or a backspace only moves the cursor; anything
      // else prints, or may scroll.
      if (text.find_first_not_of("\r\b") != std::string_view::npos) send_wanted(out);
      out.append(text);
      at = end;
      continue;
    }
    if (at + 1 >= in.size()) return cut_off();
    const char kind = in[at + 1];
    if (kind == '[') {
      std::size_t end = at + 2;
      while (end < in.size() && in[end] >= 0x30 && in[end] <= 0x3f) ++end;
      const std::string_view parameters = in.substr(at + 2, end - at - 2);
      const std::size_t intermediates = end;
      while (end < in.size() && in[end] >= 0x20 && in[end] <= 0x2f) ++end;
      if (end >= in.size()) return cut_off();
      const char final_byte = in[end];
      const std::string_view sequence = in.substr(at, end + 1 - at);
      const bool plain = end == intermediates && (parameters.empty() || parameters[0] < 0x3c);
      at = end + 1;
      if (plain && final_byte == 'm') {
        Colours wanted = wanted_;
        bool reset = reset_wanted_;
        if (GatherColours(parameters, wanted, reset)) {
          wanted_ = wanted;
          reset_wanted_ = reset;
          continue;
        }
        send_wanted(out);
        out.append(sequence);
        Apply(parameters, sent_);
        wanted_ = sent_;
        continue;
      }
      if (plain && MovesOnly(final_byte)) {
        out.append(sequence);
        continue;
      }
      send_wanted(out);
      out.append(sequence);
      const bool screens = !parameters.empty() && parameters[0] == '?' && (final_byte == 'h' || final_byte == 'l') &&
                           SwitchesScreens(parameters.substr(1));
      const bool restores = plain && (final_byte == 's' || final_byte == 'u');
      if (screens || restores) forget();
      continue;
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
      // A control string, to BEL or ST: passed whole, it draws nothing.
      std::size_t end = at + 2;
      while (end < in.size() && in[end] != '\a' && !(in[end] == kEsc && end + 1 < in.size() && in[end + 1] == '\\')) {
        ++end;
      }
      if (end >= in.size()) return cut_off();
      end += in[end] == '\a' ? 1 : 2;
      out.append(in.substr(at, end - at));
      at = end;
      continue;
    }
    if (kind == '(' || kind == ')' || kind == '*' || kind == '+') {
      // A character set chosen: no colour in it.
      if (at + 2 >= in.size()) return cut_off();
      out.append(in.substr(at, 3));
      at += 3;
      continue;
    }
    // Any other escape: intermediates, then a final byte.
    std::size_t end = at + 1;
    while (end < in.size() && in[end] >= 0x20 && in[end] <= 0x2f) ++end;
    if (end >= in.size()) return cut_off();
    send_wanted(out);
    out.append(in.substr(at, end + 1 - at));
    // DECSC and DECRC (the saved colours come back), RIS (a reset).
    if (end == at + 1 && (in[end] == '7' || in[end] == '8' || in[end] == 'c')) forget();
    at = end + 1;
  }
  send_wanted(out);
}

void SgrCompactor::observe(std::string_view written) {
  std::string ignored;
  compact(written, ignored);
}

void SgrCompactor::forget() {
  sent_ = Colours{};
  wanted_ = Colours{};
  reset_wanted_ = false;
}

}  // namespace kestrilon
