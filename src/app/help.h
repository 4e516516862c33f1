// --help: the options, keys and settings, and where the menu folder and
// the calling script are on this machine.
#pragma once

namespace kestrilon {

void PrintHelp();

}  // namespace kestrilon
