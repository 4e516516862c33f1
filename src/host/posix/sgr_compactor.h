// Colour changes in the bytes curses sends, put together before they reach
// the terminal. Curses sets a cell's colour pair as two strings, foreground
// then background ("\033[97m\033[47m"), and sets both whenever the pair
// changes, though often only one colour does; it ends every update by
// going back to the terminal's own colours and starts the next one by
// leaving them again. The screen's cells change colour several hundred
// times on the first screen, so that is about a third of its bytes.
//
// The compactor follows the colours the terminal is in (from the bytes it
// passes), gathers the colour changes that come before the next character
// or erase (cursor moves do not care about colours, so they may stand
// between), and sends one sequence with only what differs: "\033[97;47m",
// "\033[30m", or nothing. Everything else passes unchanged and in order.
// An erase, a scroll or a line feed gets the colours first, since the
// terminal fills with the background it then has.
//
// Only plain SGR sequences of the sixteen colours, the default colours and
// the reset are gathered. Any other SGR (bold, blink, reverse, a 256-colour
// or direct colour) is sent as it came, after the gathered changes; past it
// the compactor keeps what it still knows (a reset inside it, the colours
// it names) and sends a reset again whenever one is asked for, since an
// attribute may be on. The alternate screen switch, a cursor save or
// restore and a terminal reset can bring back other colours: past them
// nothing is known, and the next change is sent whole.
#pragma once

#include <string>
#include <string_view>

namespace kestrilon {

class SgrCompactor {
 public:
  // Appends to `out` what `in` does to the terminal, with its colour
  // changes put together. At the end of `in` the colours asked for have
  // been sent. A sequence cut off at the end is passed as it is, and what
  // the terminal shows is then not known.
  void compact(std::string_view in, std::string& out);

  // Learns from bytes that reached the terminal some other way.
  void observe(std::string_view written);

  // The terminal was written to by others, or reset: nothing is known.
  void forget();

 private:
  // A colour as an SGR parameter: 30-37, 90-97, 40-47, 100-107; or these.
  static constexpr int kUnknown = -2;
  static constexpr int kDefault = -1;

  struct Colours {
    int fg = kUnknown;
    int bg = kUnknown;
    // Whether no attribute but colour can be on (a reset went out since the
    // last other SGR).
    bool plain = false;
  };

  // Applies one SGR parameter that sets colours (the reset, the default
  // colours, the sixteen); false for any other.
  static bool SetColour(int value, Colours& colours);
  // Applies an SGR's parameters to what is wanted, `reset` set for a reset
  // among them; false (a part applied) when they are more than colours.
  static bool GatherColours(std::string_view parameters, Colours& wanted, bool& reset);
  // What an SGR that is more than colours leaves the terminal in.
  static void Apply(std::string_view parameters, Colours& colours);
  void send_wanted(std::string& out);
  void pass(std::string_view bytes, std::string& out, bool learn);

  Colours sent_;    // what the terminal is in
  Colours wanted_;  // what the bytes so far ask for
  bool reset_wanted_ = false;
};

}  // namespace kestrilon
