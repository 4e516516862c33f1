// --edit: the menu file in the user's editor, then checked, as visudo and
// crontab -e do it.
#pragma once

#include "control/command_line.h"

namespace kestrilon {

// Opens the menu file (the --menu file, else MENU.DAT of the current
// folder; its name matched without regard to case) in the editor of
// EditorCommand, run by its words with the file's path as one more
// argument, never through a shell. A missing file starts as a copy of the
// example menu (its folder made first). Once the editor ends, the file is
// checked as --check does; while it has warnings, or cannot be read, they
// are shown and "edit again? [Y/n]" is asked on standard error, answered
// on standard input.
//
// Returns 0 when the file checks cleanly or is kept with its warnings (the
// answer no); the error's number when it is kept but cannot be read;
// kCheckWarningsStatus when the input ends before an answer; and
// kEditFailedStatus when no editor was found, the editor could not be
// started or ended with a status other than 0 (the file is then not
// checked), or the first menu could not be made.
int EditMenuFile(const CommandLine& line);

inline constexpr int kEditFailedStatus = 1;

}  // namespace kestrilon
