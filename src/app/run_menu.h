// The run: the menu on the terminal until a launch or a quit ends it, and
// the hand-off of the batch file it wrote.
#pragma once

#include "control/command_line.h"

namespace kestrilon {

inline constexpr int kNoTerminalStatus = 1;
inline constexpr int kUsageStatus = 2;

// Shows the menu (of the --menu file, else MENU.DAT of the current folder)
// and hands the batch file over when the command line asks for it. Returns
// the exit status: 0 when a batch file was written and handed over.
int RunMenu(const CommandLine& line);

}  // namespace kestrilon
