// The click event's handler. A click on an entry's button moves the
// highlight there the way the arrow keys move it; a click on the entry that
// is already highlighted launches it, as Enter does.
#pragma once

#include "screen/machine.h"

namespace kestrilon {

// Acts on the click the event holds (KeyEvents::click_row, click_col). On
// another entry's button: the selection changes, the title it leaves is
// reprinted normal, the one it reaches highlighted, and the step tone
// sounds. On the highlighted entry: Enter joins the type-ahead queue, for
// the key loop to take as if it had been typed. On a slot without a
// button: nothing.
void SelectClickedEntry(Machine& m);

}  // namespace kestrilon
