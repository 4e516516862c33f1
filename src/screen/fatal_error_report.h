// The report that ends the program when a service fails: the error's
// message, the module and the failing step's address, then, when standard
// input and output are both the console, "Hit any key to return to system"
// and a wait for one key.
#pragma once

#include <string_view>

#include "platform/errors.h"
#include "screen/machine.h"

namespace kestrilon {

inline constexpr std::string_view kModuleName = "KESTRILN";

// The report's text: a line end, the message, " in module ", the module
// name, " at address ", the location, a line end.
std::string FatalErrorText(const FatalError& failure);

// Shows the report and returns the exit status: the error's number.
int FatalErrorReport(Machine& m, const FatalError& failure);
// "*Break*" and the report's closing step; returns 130.
int BreakReport(Machine& m);

}  // namespace kestrilon
