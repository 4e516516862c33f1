// Colours as the terminal shows them. Many terminals are run with a TERM
// whose description has 8 colours (xterm's own default TERM=xterm, mlterm's
// TERM=mlterm, GNU screen's TERM=screen), though they show 16 and more:
// with 8, the bright colours are drawn bold, which some terminals overstrike
// (xterm smears the shaded backdrop into solid white) or ignore (mlterm's
// dark grey turns black). The rule:
//
//   When TERM's description has fewer than 16 colours, and the environment
//   holds a terminal's own announcement of itself (one of kAnnouncements),
//   the description of the same family with the most colours is used in
//   its place: TERM-256color, else TERM-16color, where the family is TERM
//   up to its first '-' (xterm-color: xterm). Without an announcement, or
//   without such a description on the machine, TERM's own is used and the
//   bright colours are drawn bold.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestrilon {

// The environment variables by which terminals that show at least 16
// colours announce themselves (xterm, VTE terminals, Konsole, kitty ...).
std::span<const char* const> ColourAnnouncements();

// `environment` looks a variable up (nullptr when unset); `colours_of`
// gives a description's colour count, or -1 when the machine has none of
// that name. Returns the description to open for `term`, whose own has
// `colours` colours: `term` itself unless the rule above names another.
std::string DescriptionForColours(std::string_view term, int colours,
                                  const std::function<const char*(const char*)>& environment,
                                  const std::function<int(const std::string&)>& colours_of);

}  // namespace kestrilon
