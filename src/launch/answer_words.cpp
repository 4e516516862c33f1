#include "launch/answer_words.h"

#include <algorithm>

namespace kestrilon {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

bool IsLetterOrDigit(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

bool IsHighByte(char ch) { return static_cast<unsigned char>(ch) >= 0x80; }

// Characters no POSIX shell gives a meaning to inside a word.
bool IsLiteral(char ch) {
  if (IsHighByte(ch) || IsLetterOrDigit(ch)) return true;
  return std::string_view("%+,-./:=@_").find(ch) != std::string_view::npos;
}

// Where a word of literal characters is still expanded: ~ (at a word's
// start, after = or : in what bash and zsh take for an assignment, and a
// pattern character under zsh's EXTENDED_GLOB), = at a word's start (zsh's
// EQUALS), and = after = or : (zsh's MAGIC_EQUAL_SUBST and assignments).
bool Expands(std::string_view word) {
  return word.find('~') != std::string_view::npos || word.front() == '=' ||
         word.find("==") != std::string_view::npos || word.find(":=") != std::string_view::npos;
}

// One word: as it is when nothing in it has a meaning, else in single quotes.
void AppendWord(std::string_view word, std::string& out) {
  if (std::all_of(word.begin(), word.end(), IsLiteral) && !Expands(word)) {
    out += word;
    return;
  }
  out += '\'';
  for (char ch : word) {
    if (ch == '\'')
      out += "'\\''";
    else
      out += ch;
  }
  out += '\'';
}

// Each run of blanks as it is, each run of non-blanks through `append`.
template <typename AppendRun>
void ForEachRun(std::string_view text, AppendRun append, std::string& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    const bool blank = IsBlank(text[pos]);
    while (end < text.size() && IsBlank(text[end]) == blank) ++end;
    if (blank)
      out += text.substr(pos, end - pos);
    else
      append(text.substr(pos, end - pos), out);
    pos = end;
  }
}

std::string PlainWords(const Answer& answer) {
  std::string out;
  if (answer.text.empty()) return out;
  if (answer.typed_in_quotes)
    AppendWord(answer.text, out);
  else
    ForEachRun(answer.text, AppendWord, out);
  return out;
}

// Text inside the command's own "...": it stays inside that quote.
std::string InsideDoubleQuotes(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '!')
      out += "\"'!'\"";  // no shell expands a ! in single quotes, with or without history
    else if (ch == '\\' || ch == '$' || ch == '`' || ch == '"')
      out += {'\\', ch};
    else
      out += ch;
  }
  return out;
}

// Text inside the command's own '...'.
std::string InsideSingleQuotes(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\'')
      out += "'\\''";
    else
      out += ch;
  }
  return out;
}

// The characters cmd.exe's line parser acts on outside quotes.
bool IsCmdSpecial(char ch) { return std::string_view("&|<>^()\"").find(ch) != std::string_view::npos; }

// Text in cmd's quoted mode: % doubled, " doubled.
void AppendCmdQuoted(std::string_view text, std::string& out) {
  for (const char ch : text) {
    if (ch == '%' || ch == '"') out += ch;
    out += ch;
  }
}

void AppendCmdWord(std::string_view word, std::string& out) {
  if (std::none_of(word.begin(), word.end(), IsCmdSpecial)) {
    AppendCmdQuoted(word, out);  // only % can be there, and it is doubled alike
    return;
  }
  out += '"';
  AppendCmdQuoted(word, out);
  out += '"';
}

}  // namespace

bool TypedInQuotes(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  return start != std::string_view::npos && line[start] == '"';
}

AnswerPlace PlaceAfter(std::string_view command, CommandShell shell) {
  AnswerPlace place;
  place.shell = shell;
  if (shell == CommandShell::kCmd)
    place.cmd = CmdContextAtEnd(command);
  else
    place.posix = PosixContextAtEnd(command);
  return place;
}

std::string_view RefusalReason(const AnswerPlace& place, char ch) {
  if (IsHighByte(ch) || IsBlank(ch)) return {};
  if (place.shell == CommandShell::kPosix) {
    if (place.posix.context != PosixContext::kNoSafeForm || IsLetterOrDigit(ch) ||
        kCharactersSafeUnquoted.find(ch) != std::string_view::npos)
      return {};
    return "The command ends where only letters, digits and + , - . / : @ _ are safe";
  }
  if (ch == '!') return "cmd.exe may expand ! (delayed expansion): it cannot be passed on";
  if (ch == '%' && place.cmd.percent_open) return "The command holds an unpaired %: a % would pair with it";
  if (ch == '%' && place.cmd.reparsed) return "The command is read twice (a pipe or CALL): % cannot be passed on";
  if (ch == '^' && place.cmd.holds_bang) return "The command holds a !: delayed expansion would take out a ^";
  if (ch == '^' && place.cmd.reparsed) return "The command is read twice (a pipe or CALL): ^ cannot be passed on";
  return {};
}

bool CanHold(const AnswerPlace& place, char ch) { return RefusalReason(place, ch).empty(); }

std::string AnswerAsShellWords(const Answer& answer, PosixContext context) {
  switch (context) {
    case PosixContext::kDoubleQuoted:
      return InsideDoubleQuotes(answer.text);
    case PosixContext::kSingleQuoted:
      return InsideSingleQuotes(answer.text);
    case PosixContext::kNoSafeForm: {
      AnswerPlace place;
      place.posix.context = context;
      const bool safe =
          std::all_of(answer.text.begin(), answer.text.end(), [&](char ch) { return CanHold(place, ch); });
      return safe ? answer.text : std::string();
    }
    case PosixContext::kPlain:
    case PosixContext::kAfterBackslash:
      break;
  }
  return PlainWords(answer);
}

std::string AnswerAsCmdWords(const Answer& answer, const CmdEnd& end) {
  std::string out;
  const std::string_view text = answer.text;
  if (text.empty()) return out;
  if (end.quoted) {
    AppendCmdQuoted(text, out);
  } else if (answer.typed_in_quotes) {
    out += '"';
    AppendCmdQuoted(text, out);
    out += '"';
  } else {
    ForEachRun(text, AppendCmdWord, out);
  }
  return out;
}

std::string AnswerAsWords(const Answer& answer, const AnswerPlace& place) {
  return place.shell == CommandShell::kCmd ? AnswerAsCmdWords(answer, place.cmd)
                                           : AnswerAsShellWords(answer, place.posix.context);
}

std::string AnswerAsWords(const Answer& answer, CommandShell shell) {
  AnswerPlace place;
  place.shell = shell;
  return AnswerAsWords(answer, place);
}

}  // namespace kestrilon
