// The typed answer as data: appended to a command in the launch batch file
// so that the shell reads it as the words typed, each one literally, and
// never as code (no globbing, no expansion, no quote that ends early).
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace kestrilon {

// The answer LineEntry accepted, and whether it was typed in double quotes
// (then it is one word, blanks and all).
struct Answer {
  std::string text;
  bool typed_in_quotes = false;
};

// Whether an accepted line gives its answer in double quotes: its first
// character after the leading spaces is one.
bool TypedInQuotes(std::string_view line);

// The answer as it is appended after the command's space. A character is
// literal when it is one of A-Z a-z 0-9 % + , - . / : = @ _ ~ or a byte of
// 128 and above. Unquoted, the answer keeps its blanks as typed and each run
// of non-blanks holding a character that is not literal is put in single
// quotes; in double quotes, the whole answer is one such run. A ' inside
// single quotes is written '\''. An all-literal answer stays byte for byte,
// and an empty one stays empty.
std::string AnswerAsShellWords(const Answer& answer);

// The answer as cmd.exe must read it in a batch file to pass it on as typed.
// Every % is doubled (cmd expands %...% in a batch file even inside
// quotes). Unquoted, the blanks stay as typed and each of & | < > ^ ( ) "
// is escaped with ^, so cmd never enters its quoted mode and hands the
// characters on; in double quotes the whole answer is one quoted word, in
// which those characters are literal already, and a " inside is doubled
// (it toggles cmd's quoting twice, and a program's argument reader takes
// "" inside quotes as one "). An answer without any of those characters
// stays byte for byte.
std::string AnswerAsCmdWords(const Answer& answer);

// The form `shell` reads literally.
std::string AnswerAsWords(const Answer& answer, CommandShell shell);

}  // namespace kestrilon
