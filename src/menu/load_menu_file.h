// Reading MENU.DAT into the MenuTable: lines end at CR (an LF right after it
// belongs to the line end), Ctrl-Z ends the file, NULs vanish, and each line
// is cut at commas into at most ten fields. Lines after the 60th are ignored.
#pragma once

#include <string_view>

#include "menu/menu_table.h"

namespace kestrilon {

class InputFile;

inline constexpr std::string_view kMenuFileName = "MENU.DAT";

// Cuts one line into the fields of `record` (which must be empty).
void CutLineIntoFields(std::string_view line, MenuRecord& record);

// Reads lines from `file` into `table` (which must be empty): sets
// EntryCount and the fields. Returns 0, or the error number of a failed read.
int ReadMenuLines(InputFile& file, MenuTable& table);

}  // namespace kestrilon
