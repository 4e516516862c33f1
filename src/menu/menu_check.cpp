#include "menu/menu_check.h"

#include <cstring>

#include "menu/command_fields.h"
#include "menu/load_menu_file.h"
#include "menu/menu_lines.h"
#include "platform/host.h"

namespace kestrilon {
namespace {

constexpr std::size_t kShownTitle = 12;

class StringFile : public InputFile {
 public:
  explicit StringFile(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* buffer, std::size_t size, int&) override {
    const std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
};

// A field as text a terminal can show: control bytes and bytes above 126 as
// \xNN, so that the report never sends raw control bytes either.
std::string Printable(std::string_view text) {
  std::string out = "\"";
  for (unsigned char ch : text) {
    if (ch >= 32 && ch < 127 && ch != '"' && ch != '\\') {
      out += static_cast<char>(ch);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
      out += escaped;
    }
  }
  return out + "\"";
}

}  // namespace

MenuCheck CheckMenu(std::string_view bytes, bool whole) {
  MenuCheck check;
  MenuTable table;
  StringFile file(bytes);
  check.error = ReadMenuLines(file, table);
  if (check.error != 0) return check;

  const auto warn = [&](const std::string& text) {
    check.report += "  warning: " + text + "\n";
    ++check.warnings;
  };

  const MenuLineCount count = CountMenuLines(bytes);
  check.report += count.line_ends == LineEnds::kCarriageReturn
                      ? "lines end at CR (the file holds a CR; an LF alone is text)\n"
                      : "lines end at LF (a Unix text file: the file holds no CR)\n";
  if (count.lines > kMaxEntries)
    warn("the file has " + std::string(whole ? "" : "more than ") + std::to_string(count.lines) +
         " lines; only the first 60 are shown, the rest is ignored");

  check.report += std::to_string(table.EntryCount) + (table.EntryCount == 1 ? " entry\n" : " entries\n");
  for (int entry = 1; entry <= table.EntryCount; ++entry) {
    const std::string& title = table.Title(entry);
    check.report += "entry " + std::to_string(entry) + ": " + Printable(title) + "\n";
    if (title.empty()) {
      check.report += "  (no title: no button, but the slot is kept)\n";
    } else {
      if (title.size() > kShownTitle)
        warn("the title is " + std::to_string(title.size()) + " characters; the button shows " +
             Printable(title.substr(0, kShownTitle)));
      // Typing never finds entry 1 in any menu (it is where the highlight
      // starts), so only the titles after it can be out of typing's reach.
      const auto first = static_cast<unsigned char>(title[0]);
      if (entry > 1 && first >= 'a' && first <= 'z')
        warn("the title begins with a lower-case letter; typed keys are upper-cased, so typing never finds it");
      else if (entry > 1 && first > 223)
        warn("the title begins with a character that no typed key can match");
    }
    for (int field = kFirstCommandField; field <= kFieldsPerEntry; ++field)
      if (!table.Field(entry, field).empty())
        check.report += "  line " + std::to_string(field - 1) + ": " + Printable(table.Field(entry, field)) + "\n";
    if (title.find('-') != std::string::npos) {
      const int free_field = CommandsEndField(table, entry);
      if (free_field == 0)
        warn("the title holds \"-\" but all nine command fields are taken, so no parameter is asked for");
      else
        check.report += "  asks for a parameter, appended to " + Printable(table.Field(entry, free_field - 1)) + "\n";
    }
  }
  return check;
}

}  // namespace kestrilon
