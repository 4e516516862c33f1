/*
 * Turns the bytes of a menu file into a readable report with warnings. CheckMenuInput collects the
 * bytes up to a bound and gives them to CheckMenu, which fills a table through ReadMenuLines and
 * then describes line ends, encoding and each entry in turn. Some findings need the raw bytes
 * again, because the table no longer holds surplus lines, the byte-order mark or uncut lines. A
 * failed or refused read ends the check with its error number before anything is reported.
 */
#include "menu/menu_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "menu/command_fields.h"
#include "menu/load_menu_file.h"
#include "menu/menu_lines.h"
#include "menu/menu_traps.h"
#include "menu/shell_context.h"
#include "platform/host.h"
#include "platform/utf8.h"

namespace kestrilon {
namespace {

// Counted in characters for a code page 437 title and in cells for a UTF-8 one.
constexpr std::size_t kShownTitle = 12;

// Lets ReadMenuLines read from memory. It only views the bytes, so they must outlive it. It never
// sets the error, and returns 0 once all is read, which ends the reader's loop.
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
// \xNN, so that the report never sends raw control bytes either. In a UTF-8
// menu its printable characters beyond ASCII are kept as they are.
std::string Printable(std::string_view text, TextEncoding encoding) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const auto ch = static_cast<unsigned char>(text[pos]);
    if (encoding == TextEncoding::kUtf8 && ch >= 0x80) {
      const Utf8Char next = DecodeUtf8(text, pos);
      // A sequence that is invalid or takes no cell falls through and is escaped one byte at a
      // time, with decoding tried again at the next byte.
      if (next.valid && CellsOf(next.ch) > 0) {
        out += text.substr(pos, next.length);
        pos += next.length;
        continue;
      }
    }
    // Quote and backslash are escaped too, as \x22 and \x5C, so a quote inside the text cannot
    // look like its end, nor a typed \x like an escape.
    if (ch >= 32 && ch < 127 && ch != '"' && ch != '\\') {
      out += static_cast<char>(ch);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
      out += escaped;
    }
    ++pos;
  }
  return out + "\"";
}

// What happens to a typed answer appended to `command`, where the end of
// the command asks for care; empty where the answer is plain words.
std::string AnswerContextWarning(std::string_view command, CommandShell shell) {
  if (shell == CommandShell::kCmd) {
    // The first condition that holds gives the only warning, so the order of these tests decides
    // which one is reported.
    const CmdEnd end = CmdContextAtEnd(command);
    if (end.quoted) return "the command ends inside \"...\": the answer is written as text of that open quote";
    if (end.percent_open) return "the command holds a % that no % closes: the prompt refuses % in the answer";
    if (end.reparsed) return "the command is read twice (a pipe or CALL): the prompt refuses % and ^ in the answer";
    if (end.holds_bang)
      return "the command holds a !: the prompt refuses ^ in the answer (delayed expansion would take it out)";
    return {};
  }
  const PosixEnd end = PosixContextAtEnd(command);
  switch (end.context) {
    case PosixContext::kDoubleQuoted:
      return "the command ends inside \"...\": the answer is written as text of that quote, which stays open";
    case PosixContext::kSingleQuoted:
      return "the command ends inside '...': the answer is written as text of that quote, which stays open";
    case PosixContext::kAfterBackslash:
      return "the command ends in \\: the space before the answer is escaped, so its first word joins the command's last";
    case PosixContext::kNoSafeForm:
      return "the command ends inside " + std::string(end.open) +
             ": no quoting is safe there, so the prompt takes only letters, digits, blanks and + , - . / : @ _";
    case PosixContext::kPlain:
      break;
  }
  return {};
}

}  // namespace

MenuCheck CheckMenu(std::string_view bytes, bool whole, CommandShell shell) {
  MenuCheck check;
  MenuTable table;
  StringFile file(bytes);
  // The encoding chosen here decides how every title and command below is measured and printed.
  check.error = ReadMenuLines(file, table);
  if (check.error != 0) return check;

  const auto warn = [&](const std::string& text) {
    check.report += "  warning: " + text + "\n";
    ++check.warnings;
  };

  // Counted from the bytes, since the table stops at kMaxEntries. When `whole` is false the bytes
  // may end before the file does, so the count is only a lower bound.
  const MenuLineCount count = CountMenuLines(bytes);
  check.report += count.line_ends == LineEnds::kCarriageReturn
                      ? "lines end at CR (the file holds a CR; an LF alone is text)\n"
                      : "lines end at LF (a Unix text file: the file holds no CR)\n";
  if (count.lines > kMaxEntries)
    warn("the file has " + std::string(whole ? "" : "more than ") + std::to_string(count.lines) +
         " lines; only the first 60 are shown, the rest is ignored");

  // Tested before the encoding: the mark alone makes the table UTF-8, even when the text is plain
  // ASCII.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
    check.report += "text is UTF-8 (the file begins with a UTF-8 byte-order mark, which is not text)\n";
  else
    check.report += table.encoding == TextEncoding::kUtf8
                        ? "text is UTF-8 (valid UTF-8 with characters beyond ASCII)\n"
                        : "text is code page 437 (one byte a character)\n";
  const auto printable = [&table](std::string_view text) { return Printable(text, table.encoding); };
  check.report += std::to_string(table.EntryCount) + (table.EntryCount == 1 ? " entry\n" : " entries\n");
  // EntryTraps gets the uncut line as well, because cutting drops whatever follows field 10. Entry
  // 5 uses lines[4].
  const std::vector<std::string> lines = MenuLinesOf(bytes);
  for (int entry = 1; entry <= table.EntryCount; ++entry) {
    const std::string& title = table.Title(entry);
    check.report += "entry " + std::to_string(entry) + ": " + printable(title) + "\n";
    if (title.empty()) {
      check.report += "  (no title: no button, but the slot is kept)\n";
    } else {
      if (table.encoding == TextEncoding::kUtf8) {
        // Bytes would overstate the width: twelve two-byte letters of one cell each take 24 bytes
        // but still fit the button.
        const std::size_t cells = CellsOfText(title);
        if (cells > kShownTitle)
          warn("the title is " + std::to_string(cells) + " cells wide; the button shows " +
               printable(title.substr(0, FittingBytes(title, kShownTitle))));
      } else if (title.size() > kShownTitle) {
        warn("the title is " + std::to_string(title.size()) + " characters; the button shows " +
             printable(title.substr(0, kShownTitle)));
      }
      // Typing never finds entry 1 in any menu (it is where the highlight
      // starts), so only the titles after it can be out of typing's reach.
      const auto first = static_cast<unsigned char>(title[0]);
      // The unsigned value lets bytes above 127 compare as 128 to 255. The second test leaves out
      // UTF-8, where the first byte is just part of a character.
      if (entry > 1 && first >= 'a' && first <= 'z')
        warn("the title begins with a lower-case letter; typed keys are upper-cased, so typing never finds it");
      else if (entry > 1 && first > 223 && table.encoding == TextEncoding::kCp437)
        warn("the title begins with a character that no typed key can match");
    }
    for (int field = kFirstCommandField; field <= kFieldsPerEntry; ++field)
      if (!table.Field(entry, field).empty())
        check.report += "  line " + std::to_string(field - 1) + ": " + printable(table.Field(entry, field)) + "\n";
    if (title.find('-') != std::string::npos) {
      // With commands in fields 2 and 3 and field 4 empty, this gives 4 and the answer goes to
      // field 3.
      const int free_field = CommandsEndField(table, entry);
      if (free_field == 0)
        warn("the title holds \"-\" but all nine command fields are taken, so no parameter is asked for");
      else
        check.report += "  asks for a parameter, appended to " + printable(table.Field(entry, free_field - 1)) + "\n";
      // This leaves out 0, where nothing is asked, and 2, where the answer would join the title,
      // which never reaches the shell.
      if (free_field > kFirstCommandField) {
        const std::string answer_warning = AnswerContextWarning(table.Field(entry, free_field - 1), shell);
        if (!answer_warning.empty()) warn(answer_warning);
      }
    }
    for (const std::string& trap : EntryTraps(table, entry, lines.at(entry - 1), printable)) warn(trap);
  }
  return check;
}

// Reads until the file ends or the bound is reached; `whole` becomes true only when a read returns
// 0 before that.
MenuCheck CheckMenuInput(InputFile& file, CommandShell shell) {
  // The reading ends within kMaxMenuReadBytes: its lines are all read by
  // then, or the file is refused at the byte after them.
  constexpr std::size_t kEnoughBytes = kMaxMenuReadBytes + 1;
  std::string bytes;
  char buffer[64 * 1024];
  int failure = 0;
  bool whole = false;
  while (bytes.size() < kEnoughBytes) {
    // Each request is cut to what remains, so the bound is never passed: 17 full buffers make
    // 1,114,112 bytes, and the last request is for one byte.
    const std::size_t got = file.read(buffer, std::min(sizeof buffer, kEnoughBytes - bytes.size()), failure);
    // On failure the bytes already read are dropped and only the error is returned.
    if (failure != 0) return MenuCheck{{}, 0, failure};
    if (got == 0) {
      whole = true;
      break;
    }
    bytes.append(buffer, got);
  }
  return CheckMenu(bytes, whole, shell);
}

}  // namespace kestrilon
