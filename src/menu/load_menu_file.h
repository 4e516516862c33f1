// Reading MENU.DAT into the MenuTable: lines end at CR (an LF right after it
// belongs to the line end), Ctrl-Z ends the file, NULs vanish, and each line
// is cut at commas into at most ten fields. Lines after the 60th are ignored.
// The text held is bounded: a file whose lines hold more than
// kMaxMenuTextBytes is refused with 14 "Out of string space", and so is one
// whose line ends are still unknown after kMaxMenuReadBytes. A UTF-8
// byte-order mark at the start is dropped and makes the text UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "menu/menu_table.h"

namespace kestrilon {

class InputFile;

inline constexpr std::string_view kMenuFileName = "MENU.DAT";

// Cuts one line into the fields of `record` (which must be empty).
void CutLineIntoFields(std::string_view line, MenuRecord& record);

// The most bytes the lines read may hold together (NULs counted, line ends
// not): one mebibyte. A line of 900 KB loads; more than this is error 14.
inline constexpr std::size_t kMaxMenuTextBytes = std::size_t{1} << 20;

// The most bytes of a file that are read. Within them the lines of a DOS
// or a Unix reading have either ended or passed kMaxMenuTextBytes (60 line
// ends take 120 bytes at most); a file with no CR in its first
// kMaxMenuTextBytes whose rest goes on beyond this bound is refused with 14
// too, since a CR further on would make its first line too long and only
// reading it all could rule that out.
inline constexpr std::size_t kMaxMenuReadBytes = kMaxMenuTextBytes + 64 * 1024;

// Reads lines from `file` into `table` (which must be empty): sets
// EntryCount, the fields and the encoding. Returns 0, the error number of a
// failed read, or 14 "Out of string space" once the lines read hold more than
// kMaxMenuTextBytes or the line ends are unknown after kMaxMenuReadBytes
// (reading stops there). `between_reads`, when given, is
// called before each read that follows a full buffer, so that a long file
// is read in steps of the program's work.
int ReadMenuLines(InputFile& file, MenuTable& table, const std::function<void()>& between_reads = nullptr);

// Sets the table's encoding from the text of its fields.
void ChooseEncoding(MenuTable& table);

}  // namespace kestrilon
