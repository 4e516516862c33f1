#include "host/common/input_decoder.h"

#include <string>
#include <utility>

#include "host/common/mouse_report.h"

namespace kestrilon {
namespace {

constexpr int kEsc = 0x1b;
constexpr int kBel = 0x07;
// No reply a terminal sends is longer; a string that goes on is cut here,
// and what follows is read as keys again.
constexpr std::size_t kLongestString = 4096;

// What stands at an Esc: keys (length 0), a sequence of `length` events, or
// one the events end in the middle of.
struct Sequence {
  std::size_t length = 0;
  bool unfinished = false;
};

bool Plain(std::span<const InputEvent> events, std::size_t i) {
  return i < events.size() && !events[i].key_code && !events[i].invalid;
}

bool StringIntroducer(int ch) { return ch == ']' || ch == 'P' || ch == '_' || ch == '^' || ch == 'X'; }

// A string from events[at] (Esc and its introducer) to its terminator.
Sequence StringAt(std::span<const InputEvent> events, std::size_t at, bool final) {
  for (std::size_t i = at + 2; i < events.size(); ++i) {
    if (i - at >= kLongestString) return {i - at};
    if (!Plain(events, i)) continue;
    const int ch = events[i].value;
    if (ch == kBel || ch == 0x9C) return {i + 1 - at};
    if (ch != kEsc) continue;
    if (i + 1 == events.size()) return final ? Sequence{i - at} : Sequence{0, true};
    // Esc \ ends the string; any other Esc starts something new, and the
    // string before it was cut short.
    return Plain(events, i + 1) && events[i + 1].value == '\\' ? Sequence{i + 2 - at} : Sequence{i - at};
  }
  if (!final) return {0, true};
  // Esc and the introducer alone are two keys; with more, a reply cut short.
  return {events.size() == at + 2 ? 0 : events.size() - at};
}

// The sequence at events[at], which is Esc. A control sequence with
// parameters that a function key interrupts was cut short on its way
// (nobody types Esc [ 1 together); it is dropped as far as it goes.
Sequence SequenceAt(std::span<const InputEvent> events, std::size_t at, bool final) {
  if (at + 1 == events.size()) return final ? Sequence{} : Sequence{0, true};
  if (!Plain(events, at + 1)) return {};
  const int introducer = events[at + 1].value;
  if (introducer == 'O') {
    if (at + 2 == events.size()) return final ? Sequence{} : Sequence{0, true};
    const bool named = Plain(events, at + 2) && events[at + 2].value > 0x20 && events[at + 2].value < 0x7f;
    return {named ? 3u : 0u};
  }
  if (StringIntroducer(introducer)) return StringAt(events, at, final);
  if (introducer != '[') return {};
  std::size_t i = at + 2;
  while (Plain(events, i) && events[i].value >= 0x20 && events[i].value <= 0x3f) ++i;
  if (i == events.size() && !final) return {0, true};
  if (Plain(events, i)) return {events[i].value >= 0x40 && events[i].value <= 0x7e ? i + 1 - at : 0};
  return {i > at + 2 ? i - at : 0};
}

// Esc [ M and fewer than the three bytes of an X10 mouse report.
bool UnfinishedX10Report(std::span<const InputEvent> events, std::size_t at) {
  constexpr std::size_t kLength = 6;
  if (events.size() - at >= kLength || events.size() - at < 3) return false;
  for (std::size_t i = at + 1; i < events.size(); ++i) {
    if (events[i].key_code) return false;
  }
  return Plain(events, at + 1) && events[at + 1].value == '[' && Plain(events, at + 2) && events[at + 2].value == 'M';
}

// The bytes of a control sequence or SS3 key, all of them ASCII.
std::string SequenceBytes(std::span<const InputEvent> events) {
  std::string bytes;
  for (const InputEvent& event : events) {
    if (!Plain(events, static_cast<std::size_t>(&event - events.data())) || event.value >= 0x80) return {};
    bytes.push_back(static_cast<char>(event.value));
  }
  return bytes;
}

}  // namespace

std::size_t DecodeInput(std::span<const InputEvent> events, const KeySource& keys, KeyList& out,
                        const ScreenView* mouse_view, TypedText typed, bool final) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const InputEvent& event = events[i];
    if (event.key_code) {
      if (auto key = keys.code(event.value)) out.push_back(*key);
      continue;
    }
    if (!event.invalid && event.value == kEsc) {
      if (!final && UnfinishedX10Report(events, i)) return i;
      if (const std::size_t report = DecodeMouseReport(events.subspan(i), mouse_view, out)) {
        i += report - 1;
        continue;
      }
      const Sequence sequence = SequenceAt(events, i, final);
      if (sequence.unfinished) return i;
      if (sequence.length > 0) {
        if (keys.sequence && !StringIntroducer(events[i + 1].value)) {
          const std::string bytes = SequenceBytes(events.subspan(i, sequence.length));
          if (auto key = bytes.empty() ? std::nullopt : keys.sequence(bytes)) out.push_back(*key);
        }
        i += sequence.length - 1;
        continue;
      }
    }
    const char32_t ch = event.invalid ? kReplacementCharacter : static_cast<char32_t>(event.value);
    if (auto key = TranslateCharacter(ch, typed)) out.push_back(*key);
  }
  return events.size();
}

void InputDecoder::end_read(Micros now, const ScreenView* mouse_view, KeyList& out) {
  const std::size_t decoded = DecodeInput(events_, keys_, out, mouse_view, typed_, false);
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(decoded));
  deadline_ = events_.empty() && !multibyte_.pending() ? kNever : now + hold_time_;
}

void InputDecoder::settle(Micros now, const ScreenView* mouse_view, KeyList& out) {
  if (now < deadline_) return;
  multibyte_.flush(events_);
  DecodeInput(events_, keys_, out, mouse_view, typed_, true);
  events_.clear();
  deadline_ = kNever;
}

}  // namespace kestrilon
