#include "menu/menu_traps.h"

#include <cctype>

#include "menu/command_fields.h"
#include "menu/load_menu_file.h"
#include "menu/menu_lines.h"

namespace kestrilon {
namespace {

// The words a shell or cmd.exe takes from a command line's first word for
// a command that reads input, or ignores the words after it: an answer
// appended to it never reaches the command the author meant.
constexpr std::string_view kAnswerSinks[] = {"read", ":", "true", "false", "pause", "clear", "cls"};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view FirstWord(std::string_view command) {
  std::size_t start = 0;
  while (start < command.size() && IsBlank(command[start])) ++start;
  std::size_t end = start;
  while (end < command.size() && !IsBlank(command[end])) ++end;
  return command.substr(start, end - start);
}

std::string_view LastWord(std::string_view command) {
  std::size_t end = command.size();
  std::size_t start = end;
  while (start > 0 && !IsBlank(command[start - 1])) --start;
  return command.substr(start, end - start);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

// Whether a POSIX shell reading `command` would still be inside a quote
// (or after a backslash) at its end.
bool EndsInsideAQuote(std::string_view command) {
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char ch = command[i];
    if (quote == '\'') {
      if (ch == '\'') quote = 0;
    } else if (quote == '"') {
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        quote = 0;
    } else if (ch == '\\') {
      if (++i == command.size()) return true;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
    }
  }
  return quote != 0;
}

std::string LineName(int field) { return "line " + std::to_string(field - 1); }

// Where the answer of a "-" title goes (the field before the first free or
// X field) when that is not a command that can use it.
std::string AnswerTrap(const MenuTable& table, int entry, const PrintableText& printable) {
  const std::string& title = table.Title(entry);
  if (title.find('-') == std::string::npos) return "";
  const int free_field = CommandsEndField(table, entry);
  if (free_field == kFirstCommandField)
    return "the title holds \"-\" but no command comes before the first free or X field: the answer is "
           "appended to the title and will not reach a command";
  if (free_field == 0) return "";
  const std::string& receiver = table.Field(entry, free_field - 1);
  const std::string word = Lower(FirstWord(receiver));
  for (const std::string_view sink : kAnswerSinks)
    if (word == sink)
      return "the answer is appended to " + LineName(free_field - 1) + ", " + printable(receiver) + ", whose \"" +
             word + "\" reads input or ignores its words: no other command gets the answer";
  return "";
}

// A comma the author meant as part of a command: inside quotes, or right
// after an option that takes it as its value ("-F, '{...}'", "-d, -f1").
// Commas always cut fields, so the command is cut in two there.
std::vector<std::string> CommaTraps(const MenuTable& table, int entry, const PrintableText& printable) {
  std::vector<std::string> traps;
  for (int field = kFirstCommandField; field < kFieldsPerEntry; ++field) {
    const std::string& before = table.Field(entry, field);
    const std::string& after = table.Field(entry, field + 1);
    if (before.empty() || EndsCommands(before) || after.empty() || EndsCommands(after)) continue;
    const bool in_quotes = EndsInsideAQuote(before);
    const std::string_view option = LastWord(before);
    // What follows such a comma reads as more words of the same command (a
    // quoted program, another option), not as a command of its own.
    const bool blank_first = IsBlank(after.front());
    const std::string_view rest = std::string_view(after).substr(blank_first ? 1 : 0);
    const bool option_value = option.size() > 1 && option.front() == '-' && !rest.empty() &&
                              (rest.front() == '\'' || rest.front() == '"' || (blank_first && rest.front() == '-'));
    if (!in_quotes && !option_value) continue;
    traps.push_back("a comma " + std::string(in_quotes ? "inside quotes" : "after the option \"" + std::string(option) + "\"") +
                    " cuts a command in two: " + printable(before) + " and " + printable(after) + " run as " +
                    LineName(field) + " and " + LineName(field + 1));
  }
  return traps;
}

// What follows the tenth field is dropped.
std::string DroppedFieldsTrap(const MenuTable& table, int entry, std::string_view line,
                              const PrintableText& printable) {
  // Each field is the text between two commas, so the ten of them and the
  // nine commas between them are where the line's dropped rest begins.
  std::size_t kept = kFieldsPerEntry - 1;
  for (int field = 1; field <= kFieldsPerEntry; ++field) kept += table.Field(entry, field).size();
  if (kept >= line.size()) return "";
  return "the line has more than ten fields: " + printable(line.substr(kept)) + " after field 10 is dropped and never runs";
}

std::string TitleControlTrap(const std::string& title) {
  for (const char ch : title) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127)
      return std::string("the title holds ") + (byte == '\t' ? "a tab" : "a control character") +
             ", shown on its button as a symbol, not as a blank";
  }
  return "";
}

// Typed keys are upper-cased and titles compared as written: after a first
// character that can be typed, a lower-case letter ends what typing can find.
std::string TypingTrap(const MenuTable& table, int entry) {
  const std::string& title = table.Title(entry);
  if (entry == 1 || title.size() < 2) return "";
  const auto first = static_cast<unsigned char>(title[0]);
  const auto second = static_cast<unsigned char>(title[1]);
  const bool first_typable = !(first >= 'a' && first <= 'z') && first <= 223;
  if (!first_typable || second < 'a' || second > 'z') return "";
  return "typing finds the title by its first letter only: keys are upper-cased and titles compared as written, so \"" +
         title.substr(0, 2) + "\" is never matched (capitals let more letters find it)";
}

std::string NoCommandTrap(const MenuTable& table, int entry) {
  if (table.Title(entry).empty() || table.Title(entry).find('-') != std::string::npos) return "";
  for (int field = kFirstCommandField; field <= kFieldsPerEntry; ++field)
    if (!table.Field(entry, field).empty()) return "";
  return "the entry has no command: Enter on it runs nothing";
}

}  // namespace

std::vector<std::string> MenuLinesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  MenuLineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); }, kMaxEntries,
                            kMaxMenuTextBytes, kMaxMenuReadBytes);
  if (splitter.Feed(bytes)) splitter.Finish();
  return lines;
}

std::vector<std::string> EntryTraps(const MenuTable& table, int entry, std::string_view line,
                                    const PrintableText& printable) {
  std::vector<std::string> traps = CommaTraps(table, entry, printable);
  for (std::string trap : {AnswerTrap(table, entry, printable), DroppedFieldsTrap(table, entry, line, printable),
                           TitleControlTrap(table.Title(entry)), TypingTrap(table, entry), NoCommandTrap(table, entry)})
    if (!trap.empty()) traps.push_back(std::move(trap));
  return traps;
}

}  // namespace kestrilon
