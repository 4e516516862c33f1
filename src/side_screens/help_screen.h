// The help screen, shown by the F1 event: sixteen lines of help in black on
// green. The caller then waits for any key and restarts.
#pragma once

#include <array>
#include <string_view>

#include "screen/machine.h"

namespace kestrilon {

extern const std::array<std::string_view, 16> HelpText;

// Clears the screen in 0 on 2, chirps and writes HelpText, one line a row.
void ShowHelp(Machine& m);

}  // namespace kestrilon
