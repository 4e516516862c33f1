// Terminal input to PC keys: the characters and key codes of each read, in
// order, each its own key, except for what a terminal sends on its own
// account, which is consumed and never typed:
//   - control sequences (Esc [ ... final byte) and SS3 keys (Esc O x) that
//     no key code stands for, dropped whole rather than read as Esc (which
//     would quit the menu) and stray characters;
//   - mouse reports (mouse_report.h), which become mouse presses;
//   - strings: OSC (Esc ]), DCS (Esc P), APC (Esc _), PM (Esc ^) and SOS
//     (Esc X), up to their terminator (BEL or Esc \), as terminals send
//     them in reply to queries (colours, versions, the title).
// An Esc followed at once by anything else is two keys typed together (the
// program has no Alt bindings). A byte that is no character in the input's
// encoding is one replacement character.
//
// The function keys arrive as key codes: curses knows their sequences. A
// sequence that came in pieces is looked up once it is whole (KeySource).
//
// A read may end inside a sequence (a slow link splits a report): what is
// unfinished waits, and the next read completes it, as long as that read
// comes within the hold time (the escape delay); an Esc that ends a read
// waits too. Once the hold time has passed, it is decoded as it stands: a
// control sequence with parameters, or a string with content, was cut short
// on its way and is dropped; Esc alone, Esc [ or Esc O (and an Esc with the
// introducer of a string) are keys as typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/input_event.h"
#include "host/common/multibyte_input.h"
#include "host/common/screen_view.h"
#include "host/common/typed_character.h"
#include "platform/host.h"
#include "platform/key.h"

namespace kestrilon {

// Where the keys of function key codes and escape sequences come from.
struct KeySource {
  // The key of a function key code; nothing for codes that are no key.
  std::function<std::optional<Key>(int code)> code;
  // The key a complete escape sequence stands for, for one that reached the
  // decoder in pieces (a read split it, so curses never saw it whole);
  // nothing when it names none. May be empty: no sequence is a key.
  std::function<std::optional<Key>(std::string_view bytes)> sequence;
};

// Decodes `events` into keys appended to `out`; mouse reports become presses
// on the cells of `mouse_view` (without one they are dropped). With `final`
// false, a sequence that the events end in the middle of is left undecoded,
// and so is an Esc at their end (the rest of a sequence may follow it).
// Returns how many events were decoded (all of them when `final`).
std::size_t DecodeInput(std::span<const InputEvent> events, const KeySource& keys, KeyList& out,
                        const ScreenView* mouse_view, TypedText typed, bool final);

// The decoding of a terminal's input read after read: the bytes and key
// codes of each read go in, its keys come out, and what a read leaves
// unfinished (a sequence, the first bytes of a character) waits for the
// next, until the hold time has passed.
class InputDecoder {
 public:
  InputDecoder(KeySource keys, TypedText typed, Micros hold_time)
      : keys_(std::move(keys)), typed_(typed), hold_time_(hold_time) {}

  void set_typed_text(TypedText typed) { typed_ = typed; }

  // One read: its bytes and key codes in the order they came.
  void add_byte(std::uint8_t byte) { multibyte_.add_byte(byte, events_); }
  void add_code(int code) {
    multibyte_.flush(events_);
    events_.push_back(InputEvent::Code(code));
  }
  // Ends the read that arrived at `now`: appends its keys.
  void end_read(Micros now, const ScreenView* mouse_view, KeyList& out);

  // When what waits is decoded as it stands; kNever while nothing waits.
  Micros deadline() const { return deadline_; }
  // Decodes what waits, once `now` has reached the deadline.
  void settle(Micros now, const ScreenView* mouse_view, KeyList& out);
  // Throws away what waits (the typed keys are discarded).
  void discard() {
    events_.clear();
    multibyte_ = MultibyteInput{};
    deadline_ = kNever;
  }

 private:
  KeySource keys_;
  TypedText typed_;
  Micros hold_time_;
  MultibyteInput multibyte_;
  std::vector<InputEvent> events_;  // what waits, then the read's events
  Micros deadline_ = kNever;
};

}  // namespace kestrilon
