#include "menu/load_menu_file.h"

#include <string>

#include "platform/host.h"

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

namespace {

constexpr char kCtrlZ = 26;

// Splits the byte stream into lines: CR ends a line and an LF right after it
// belongs to that line end; an LF anywhere else is text, and so is a CR
// that directly follows such an LF. NULs vanish. Ctrl-Z ends the file.
class LineSplitter {
 public:
  explicit LineSplitter(MenuTable& table) : table_(table) {}

  // False once the table is full or the file has ended at a Ctrl-Z.
  bool Feed(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const char byte = bytes[i];
      if (byte == kCtrlZ) {
        Finish();
        return false;
      }
      if (after_line_end_ && byte == '\n') {
        after_line_end_ = false;
        continue;
      }
      after_line_end_ = false;
      if (!in_line_) {
        // Any character left means one more line; the 61st is not read.
        if (table_.EntryCount == kMaxEntries) return false;
        in_line_ = true;
      }
      if (byte == '\r' && !after_text_line_feed_) {
        EndLine();
        after_line_end_ = true;
        continue;
      }
      after_text_line_feed_ = byte == '\n';
      if (byte != '\0') line_ += byte;
    }
    return true;
  }

  // The end of the file ends the last line.
  void Finish() {
    if (in_line_) EndLine();
  }

 private:
  void EndLine() {
    ++table_.EntryCount;
    CutLineIntoFields(line_, table_.entries[table_.EntryCount - 1]);
    line_.clear();
    in_line_ = false;
    after_text_line_feed_ = false;
  }

  MenuTable& table_;
  std::string line_;
  bool in_line_ = false;
  bool after_line_end_ = false;
  bool after_text_line_feed_ = false;
};

}  // namespace

int ReadMenuLines(InputFile& file, MenuTable& table) {
  LineSplitter splitter(table);
  char buffer[16 * 1024];
  for (;;) {
    int error = 0;
    const std::size_t got = file.read(buffer, sizeof buffer, error);
    if (error != 0) return error;
    if (got == 0) break;
    if (!splitter.Feed(buffer, got)) return 0;
  }
  splitter.Finish();
  return 0;
}

}  // namespace kestrilon
