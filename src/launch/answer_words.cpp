#include "launch/answer_words.h"

#include <algorithm>

namespace kestrilon {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Characters no POSIX shell gives a meaning to in a word.
bool IsLiteral(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  if (byte >= 128) return true;
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return true;
  return std::string_view("%+,-./:=@_~").find(ch) != std::string_view::npos;
}

// One word: as it is when every character is literal, else in single quotes.
void AppendWord(std::string_view word, std::string& out) {
  if (std::all_of(word.begin(), word.end(), IsLiteral)) {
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

// The characters cmd.exe's line parser acts on outside quotes.
bool IsCmdSpecial(char ch) { return std::string_view("&|<>^()\"").find(ch) != std::string_view::npos; }

}  // namespace

bool TypedInQuotes(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  return start != std::string_view::npos && line[start] == '"';
}

std::string AnswerAsShellWords(const Answer& answer) {
  std::string out;
  const std::string_view text = answer.text;
  if (text.empty()) return out;
  if (answer.typed_in_quotes) {
    AppendWord(text, out);
    return out;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    const bool blank = IsBlank(text[pos]);
    while (end < text.size() && IsBlank(text[end]) == blank) ++end;
    if (blank)
      out += text.substr(pos, end - pos);
    else
      AppendWord(text.substr(pos, end - pos), out);
    pos = end;
  }
  return out;
}

std::string AnswerAsCmdWords(const Answer& answer) {
  std::string out;
  const std::string_view text = answer.text;
  if (text.empty()) return out;
  if (answer.typed_in_quotes) out += '"';
  for (const char ch : text) {
    if (ch == '%') {
      out += "%%";
    } else if (answer.typed_in_quotes) {
      out += ch;
      if (ch == '"') out += '"';
    } else {
      if (IsCmdSpecial(ch)) out += '^';
      out += ch;
    }
  }
  if (answer.typed_in_quotes) out += '"';
  return out;
}

std::string AnswerAsWords(const Answer& answer, CommandShell shell) {
  return shell == CommandShell::kCmd ? AnswerAsCmdWords(answer) : AnswerAsShellWords(answer);
}

}  // namespace kestrilon
