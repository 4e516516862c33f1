#include "host/common/terminal_cursor.h"

namespace kestrilon {

TerminalCursor ChooseTerminalCursor(const CursorPlacement& placement, bool has_shape_control) {
  if (!placement.visible) return TerminalCursor{};
  const bool insert = placement.shape == CursorShape::kInsert;
  if (has_shape_control) return TerminalCursor{1, insert ? kCursorStyleBlock : kCursorStyleUnderline};
  return TerminalCursor{insert ? 2 : 1, -1};
}

}  // namespace kestrilon
