#include "menu/load_menu_file.h"

#include <algorithm>
#include <string>

#include "menu/menu_lines.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/utf8.h"

namespace kestrilon {

void CutLineIntoFields(std::string_view line, MenuRecord& record) {
  // Each field starts right after the comma that ended the one before, and
  // its own first character is never taken as a separator: the search for
  // the comma that ends it starts one character later.
  std::size_t start = 0;
  for (int field = 0; field < kFieldsPerEntry; ++field) {
    const std::size_t comma = line.find(',', start + 1);
    if (comma == std::string_view::npos) {
      if (start < line.size()) record[field] = std::string(line.substr(start));
      return;
    }
    record[field] = std::string(line.substr(start, comma - start));
    start = comma + 1;
  }
  // What follows the comma after field 10 is dropped.
}

// The text is what the table holds: the fields of the lines read (what the
// 60 lines and the ten fields leave out is never shown, so it does not count).
void ChooseEncoding(MenuTable& table) {
  bool utf8 = false;
  for (int entry = 1; entry <= table.EntryCount; ++entry) {
    for (const std::string& field : table.entries[entry - 1]) {
      if (field.empty()) continue;
      const bool ascii = std::all_of(field.begin(), field.end(), [](char ch) { return (ch & 0x80) == 0; });
      if (ascii) continue;
      if (!IsUtf8Text(field)) {
        table.encoding = TextEncoding::kCp437;
        return;
      }
      utf8 = true;
    }
  }
  table.encoding = utf8 ? TextEncoding::kUtf8 : TextEncoding::kCp437;
}

int ReadMenuLines(InputFile& file, MenuTable& table, const std::function<void()>& between_reads) {
  MenuLineSplitter splitter(
      [&table](std::string_view line) {
        ++table.EntryCount;
        CutLineIntoFields(line, table.entries[table.EntryCount - 1]);
      },
      kMaxEntries, kMaxMenuTextBytes, kMaxMenuReadBytes);
  char buffer[16 * 1024];
  for (bool more = false;;) {
    if (more && between_reads) between_reads();
    int error = 0;
    const std::size_t got = file.read(buffer, sizeof buffer, error);
    if (error != 0) return error;
    if (got == 0) break;
    if (!splitter.Feed(std::string_view(buffer, got))) {
      if (splitter.too_much_text()) return error::kOutOfStringSpace;
      break;
    }
    more = got == sizeof buffer;
  }
  splitter.Finish();
  ChooseEncoding(table);
  if (splitter.byte_order_mark()) table.encoding = TextEncoding::kUtf8;
  return 0;
}

}  // namespace kestrilon
