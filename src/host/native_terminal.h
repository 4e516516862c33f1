// The terminal of the machine the program is built for: curses on a POSIX
// terminal, or the Win32 console. Both take their settings from the
// environment and hand back the terminal with restore().
#pragma once

#if defined(_WIN32)
#include "host/windows/console_host.h"
#else
#include "host/terminal_host.h"
#endif

namespace kestrilon {

#if defined(_WIN32)
using NativeTerminal = ConsoleHost;
using NativeTerminalSettings = ConsoleSettings;
#else
using NativeTerminal = TerminalHost;
using NativeTerminalSettings = TerminalSettings;
#endif

}  // namespace kestrilon
