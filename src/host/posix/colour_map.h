// PC text colours on curses colours. The PC numbers its colours with blue as
// bit 0 and red as bit 2, curses (ANSI) the other way round, so PC 1 blue is
// curses 4 and PC 6 brown is curses 3; the bright half adds 8 in both.
// The palette itself is never changed: the terminal's own 16 colours are used.
#pragma once

namespace kestrilon {

enum class ColourMode {
  k16,    // 16 colours and at least 129 pairs: one pair per foreground/background
  k8,     // 8 colours: bright foregrounds drawn bold
  kNone,  // no colours: light backgrounds drawn reversed, bright text bold
};

ColourMode ChooseColourMode(bool has_colours, int colours, int colour_pairs);

// Whether the bright colours can be backgrounds too: 16 colours and pairs
// 129-256 for the 16 x 8 combinations on bright backgrounds.
bool ShowsBrightBackgrounds(ColourMode mode, int colour_pairs);

// The curses colour number of PC colour 0-15.
short CursesColour(int pc_colour);

// How one cell colour is drawn: a colour pair plus attributes. Pair 0 is the
// terminal's pair 0 (white on black unless default colours are in use).
struct CursesLook {
  short pair = 0;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  friend bool operator==(const CursesLook&, const CursesLook&) = default;
};

// Foreground 0-15, background 0-7 (0-15 in 16 colours, where bright
// backgrounds are shown); `blink` asks for the terminal's blink attribute.
CursesLook LookFor(ColourMode mode, int fg, int bg, bool blink);

// The pairs the mode uses, for init_pair: pair number, curses foreground,
// curses background. Calls `define` once for every pair other than 0; with
// `bright_backgrounds` (16 colours only) also for those on bright backgrounds.
template <typename Define>
void ForEachPair(ColourMode mode, Define define, bool bright_backgrounds = false) {
  if (mode == ColourMode::kNone) return;
  const int foregrounds = mode == ColourMode::k16 ? 16 : 8;
  const int backgrounds = mode == ColourMode::k16 && bright_backgrounds ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < backgrounds; ++bg) {
      const short pair = LookFor(mode, fg, bg, false).pair;
      if (pair != 0) define(pair, CursesColour(fg), CursesColour(bg));
    }
  }
}

}  // namespace kestrilon
