// The user's palette, left as it is set. Many people give their terminal
// colours of its own (OSC 4 themes); curses, each time it resumes after
// endwin() (at start-up and after a stop), sends the description's
// orig_colors string (oc) to undo colour changes it assumes it made. On
// xterm-256color that is OSC 104, which puts every colour back to the
// terminal's default. This program never changes a colour, so there is
// nothing to undo: the string is emptied in the loaded description. The
// reset of the default foreground and background (orig_pair, op) stays.
#pragma once

namespace kestrilon {

// For the curses screen just made by newterm().
void LeavePaletteAlone();

}  // namespace kestrilon
