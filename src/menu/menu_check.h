// The report of `kestrilon --check`: what a menu file will show, entry by
// entry and field by field, read exactly as the program reads it, with
// warnings for what tends to surprise people.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace kestrilon {

class InputFile;

struct MenuCheck {
  std::string report;  // printable text, one item a line
  int warnings = 0;
  int error = 0;  // the error that ends the program's run on this file, or 0 (then no report)
};

// `bytes` is the content of the menu file: all of it when `whole`, else its
// start (at least kMaxMenuTextBytes and a little more, all that the
// program reads), and then lines beyond the 60th are counted as "more than".
// `shell` is the one the batch files are written for, which decides where a
// typed answer needs care.
MenuCheck CheckMenu(std::string_view bytes, bool whole = true, CommandShell shell = CommandShell::kPosix);

// Reads the start of `file` that the program's reading can look at (no more
// than kMaxMenuReadBytes and one byte, to tell whether the file goes on)
// and checks it. A failed read gives its error and no report.
MenuCheck CheckMenuInput(InputFile& file, CommandShell shell = CommandShell::kPosix);

}  // namespace kestrilon
