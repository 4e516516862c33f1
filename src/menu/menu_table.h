// The menu in memory: 60 entries of 10 text fields, numbered from 1. Field 1
// is the title, fields 2 to 10 are command lines. EntryCount is the number
// of lines the menu file gave, 0 to 60.
#pragma once

#include <array>
#include <string>

namespace kestrilon {

inline constexpr int kMaxEntries = 60;
inline constexpr int kFieldsPerEntry = 10;

using MenuRecord = std::array<std::string, kFieldsPerEntry>;

// How the bytes of the menu's text are shown. A file whose text is valid
// UTF-8 holding at least one character beyond ASCII is UTF-8; any other is
// code page 437, one byte a glyph.
enum class TextEncoding { kCp437, kUtf8 };

struct MenuTable {
  std::array<MenuRecord, kMaxEntries> entries;
  int EntryCount = 0;
  TextEncoding encoding = TextEncoding::kCp437;

  // Entry 1..60, field 1..10.
  std::string& Field(int entry, int field) { return entries[entry - 1][field - 1]; }
  const std::string& Field(int entry, int field) const { return entries[entry - 1][field - 1]; }
  std::string& Title(int entry) { return Field(entry, 1); }
  const std::string& Title(int entry) const { return Field(entry, 1); }
};

}  // namespace kestrilon
