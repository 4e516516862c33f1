#include "host/posix/colour_map.h"
#include "platform/pc.h"

namespace kestrilon {

ColourMode ChooseColourMode(bool has_colours, int colours, int colour_pairs) {
  if (!has_colours || colours < 8) return ColourMode::kNone;
  // Pairs 1-128 for the 16 x 8 combinations.
  if (colours >= 16 && colour_pairs >= 129) return ColourMode::k16;
  // 64 combinations in pairs 0-63 (see LookFor).
  if (colour_pairs >= 64) return ColourMode::k8;
  return ColourMode::kNone;
}

short CursesColour(int pc_colour) {
  // Curses numbers its colours in the ANSI order.
  return static_cast<short>(AnsiFromPc(pc_colour));
}

bool ShowsBrightBackgrounds(ColourMode mode, int colour_pairs) {
  return mode == ColourMode::k16 && colour_pairs >= 257;
}

CursesLook LookFor(ColourMode mode, int fg, int bg, bool blink) {
  CursesLook look;
  look.blink = blink;
  fg &= 15;
  bg &= mode == ColourMode::k16 ? 15 : 7;
  switch (mode) {
    case ColourMode::k16:
      // Pairs 1-128 on the eight backgrounds, 129-256 on the bright ones.
      look.pair = static_cast<short>(1 + (bg >= 8 ? 128 : 0) + fg * 8 + (bg & 7));
      break;
    case ColourMode::k8: {
      // Terminals with 8 colours often have exactly 64 pairs, and pair 0 is
      // fixed as white on black: that is light grey on black, so it takes
      // that combination and black on black moves into its slot.
      const int index = (fg & 7) * 8 + bg;
      constexpr int kGreyOnBlack = 7 * 8 + 0;
      look.pair = static_cast<short>(index == kGreyOnBlack ? 0 : index == 0 ? kGreyOnBlack : index);
      look.bold = fg >= 8;
      break;
    }
    case ColourMode::kNone:
      look.reverse = bg != 0;
      look.bold = fg >= 8 && !look.reverse;
      break;
  }
  return look;
}

}  // namespace kestrilon
