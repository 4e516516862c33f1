#include "menu/shell_context.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrilon {
namespace {

// What the POSIX reading has open, innermost last.
enum class Open { kDouble, kSingle, kAnsiC, kBackquote, kCommand, kBrace };

struct Frame {
  Open open;
  int parens = 0;  // for kCommand: the ( still to close, its own included
};

struct PosixScan {
  std::vector<Frame> frames;
  bool after_backslash = false;
};

bool Holds(const std::vector<Frame>& frames, Open open) {
  return std::any_of(frames.begin(), frames.end(), [open](const Frame& f) { return f.open == open; });
}

// Reads `command` as a POSIX shell does as far as quoting goes. $'...' is
// ANSI-C quoting in bash and zsh (a \ escapes the closing quote) and a $
// before an ordinary '...' in dash: `ansi_c_quotes` picks the reading.
// Comments are read as text: an answer after a # is harmless either way,
// and zsh without INTERACTIVE_COMMENTS reads a # as text too.
PosixScan ScanPosix(std::string_view command, bool ansi_c_quotes) {
  PosixScan scan;
  std::vector<Frame>& frames = scan.frames;
  const std::size_t size = command.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char ch = command[i];
    const char next = i + 1 < size ? command[i + 1] : '\0';
    const bool in_backquote = Holds(frames, Open::kBackquote);
    // The first backquote that no backslash escapes ends `...`, whatever
    // quotes stand between.
    if (in_backquote && ch == '\\' && (next == '`' || next == '\\' || next == '$')) {
      ++i;
      continue;
    }
    if (in_backquote && ch == '`') {
      while (frames.back().open != Open::kBackquote) frames.pop_back();
      frames.pop_back();
      continue;
    }
    const Open top = frames.empty() ? Open::kCommand : frames.back().open;
    if (top == Open::kSingle) {
      if (ch == '\'') frames.pop_back();
      continue;
    }
    if (top == Open::kAnsiC) {
      if (ch == '\\')
        ++i;
      else if (ch == '\'')
        frames.pop_back();
      continue;
    }
    if (ch == '\\') {
      if (i + 1 == size && top != Open::kDouble) scan.after_backslash = true;
      ++i;
      continue;
    }
    if (ch == '$' && next == '(') {
      frames.push_back({Open::kCommand, 1});
      ++i;
      continue;
    }
    if (ch == '$' && next == '{') {
      frames.push_back({Open::kBrace});
      ++i;
      continue;
    }
    if (ch == '`') {
      frames.push_back({Open::kBackquote});
      continue;
    }
    if (top == Open::kDouble) {
      if (ch == '"') frames.pop_back();
      continue;
    }
    // Outside quotes: at the top, inside $( ... ), ${ ... } or ` ... `.
    if (ch == '\'') {
      frames.push_back({Open::kSingle});
    } else if (ch == '$' && next == '\'' && ansi_c_quotes) {
      frames.push_back({Open::kAnsiC});
      ++i;
    } else if (ch == '"') {
      frames.push_back({Open::kDouble});
    } else if (top == Open::kBrace && ch == '}' && !frames.empty()) {
      frames.pop_back();
    } else if (top == Open::kCommand && !frames.empty() && ch == '(') {
      ++frames.back().parens;
    } else if (top == Open::kCommand && !frames.empty() && ch == ')') {
      if (--frames.back().parens == 0) frames.pop_back();
    }
  }
  return scan;
}

PosixEnd EndOf(const PosixScan& scan) {
  if (Holds(scan.frames, Open::kBackquote)) return {PosixContext::kNoSafeForm, "`...`"};
  if (Holds(scan.frames, Open::kBrace)) return {PosixContext::kNoSafeForm, "${...}"};
  if (Holds(scan.frames, Open::kAnsiC)) return {PosixContext::kNoSafeForm, "$'...'"};
  const Open top = scan.frames.empty() ? Open::kCommand : scan.frames.back().open;
  if (top == Open::kDouble) return {PosixContext::kDoubleQuoted, {}};
  if (top == Open::kSingle) return {PosixContext::kSingleQuoted, {}};
  return {scan.after_backslash ? PosixContext::kAfterBackslash : PosixContext::kPlain, {}};
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The length of the % reference of a batch line that starts at `at` (a %),
// or 0 when no later % closes it.
std::size_t PercentReference(std::string_view line, std::size_t at) {
  const char next = at + 1 < line.size() ? line[at + 1] : '\0';
  if (next == '%' || next == '*' || (next >= '0' && next <= '9')) return 2;
  if (next == '~') {
    // %~dp1 and the like: modifiers, then the argument's digit.
    std::size_t end = at + 2;
    while (end < line.size() && ((line[end] >= 'a' && line[end] <= 'z') || (line[end] >= 'A' && line[end] <= 'Z')))
      ++end;
    if (end < line.size() && line[end] >= '0' && line[end] <= '9') return end + 1 - at;
  }
  const std::size_t close = line.find('%', at + 1);
  return close == std::string_view::npos ? 0 : close + 1 - at;
}

// Whether the command word "call" starts at `at` of a batch line.
bool CallAt(std::string_view line, std::size_t at) {
  if (line.size() < at + 4) return false;
  std::string word;
  for (std::size_t i = at; i < at + 4; ++i) word += static_cast<char>(line[i] | 0x20);
  return word == "call" && (line.size() == at + 4 || IsBlank(line[at + 4]));
}

}  // namespace

PosixEnd PosixContextAtEnd(std::string_view command) {
  const PosixEnd ansi_c = EndOf(ScanPosix(command, true));
  const PosixEnd plain_dollar = EndOf(ScanPosix(command, false));
  if (ansi_c.context != plain_dollar.context) return {PosixContext::kNoSafeForm, "$'...'"};
  return ansi_c.context == PosixContext::kNoSafeForm ? ansi_c : plain_dollar;
}

CmdEnd CmdContextAtEnd(std::string_view command) {
  CmdEnd end;
  // Percent references come first and are read inside quotes too.
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] != '%') continue;
    const std::size_t length = PercentReference(command, i);
    if (length == 0) {
      end.percent_open = true;
      break;
    }
    i += length - 1;
  }
  // Then quotes, ^ and the operators. A command starts at the line's start
  // and after each &, | and (, past blanks and @.
  end.holds_bang = command.find('!') != std::string_view::npos;
  bool command_start = true;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char ch = command[i];
    if (end.quoted) {
      if (ch == '"') end.quoted = false;
      continue;
    }
    if (command_start && !IsBlank(ch) && ch != '@') {
      command_start = false;
      if (CallAt(command, i)) end.reparsed = true;
    }
    if (ch == '"') {
      end.quoted = true;
    } else if (ch == '^') {
      ++i;
    } else if (ch == '|') {
      if (i + 1 < command.size() && command[i + 1] == '|')
        ++i;
      else
        end.reparsed = true;
      command_start = true;
    } else if (ch == '&' || ch == '(') {
      command_start = true;
    }
  }
  return end;
}

}  // namespace kestrilon
