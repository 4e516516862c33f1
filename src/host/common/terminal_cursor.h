// How a terminal shows the cursor the renderer places (renderer.h). The
// hidden cursor still moves to the focus, so screen readers and magnifiers
// follow the highlight. The typing cursor shows the line entry's mode as
// DOS editors do: an underline for overtype, a block for insert. Terminals
// with a cursor-shape control (DECSCUSR, terminfo's Ss) get that shape;
// the others tell the two apart by curses' visibility levels (normal for
// overtype, very visible for insert), which the Linux console shows as an
// underline and a block.
#pragma once

#include "host/common/renderer.h"

namespace kestrilon {

// The DECSCUSR parameters used: steady shapes, and the terminal's default.
inline constexpr int kCursorStyleDefault = 0;
inline constexpr int kCursorStyleBlock = 2;
inline constexpr int kCursorStyleUnderline = 4;

struct TerminalCursor {
  int visibility = 0;  // the curs_set level: 0 hidden, 1 normal, 2 very visible
  int style = -1;      // the DECSCUSR parameter to set, or -1: leave the shape alone
  friend bool operator==(const TerminalCursor&, const TerminalCursor&) = default;
};

// `has_shape_control`: the terminal has Ss.
TerminalCursor ChooseTerminalCursor(const CursorPlacement& placement, bool has_shape_control);

}  // namespace kestrilon
