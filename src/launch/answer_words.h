// The typed answer as data: appended to a command in the launch batch file
// so that the shell reads it as the words typed, each one literally, and
// never as code (no globbing, no expansion, no quote that ends early), in
// whatever quoting context the command leaves the shell.
#pragma once

#include <string>
#include <string_view>

#include "menu/shell_context.h"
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

// Where an answer goes: the shell that reads the batch file, and the
// context the command before it leaves that shell in.
struct AnswerPlace {
  CommandShell shell = CommandShell::kPosix;
  PosixEnd posix;
  CmdEnd cmd;
};

AnswerPlace PlaceAfter(std::string_view command, CommandShell shell);

// Whether an answer at `place` can hold the character `ch` (a byte below
// 128; every byte from 128 up is text to every shell) and still reach the
// command as typed. Where it cannot, the prompt refuses the key, and
// RefusalReason says why in one line.
bool CanHold(const AnswerPlace& place, char ch);
std::string_view RefusalReason(const AnswerPlace& place, char ch);

// The answer for a POSIX shell in `context`, as it is appended after the
// command's space.
//
// Outside quotes a character is literal when it is one of A-Z a-z 0-9
// % + , - . / : = @ _ or a byte of 128 and above. The answer keeps its
// blanks as typed and each run of non-blanks that holds a character that is
// not literal, a ~, an = at its start or an == or := (where zsh and bash
// expand ~ and =) is put in single quotes; in double quotes, the whole
// answer is one such run. A ' inside single quotes is written '\''. After a
// backslash the same: the escaped space joins the first word to the
// command's last one.
//
// Inside the command's open "...", the answer is text of that quote: \ $ `
// and " get a backslash and a ! closes the quote around '!'. Inside its
// open '...', each ' closes the quote, is written \' and opens it again.
// Where no quoting is safe the answer is written as it is; it can hold only
// the characters CanHold lets through (an answer holding another is left
// out rather than written).
//
// An answer that needs nothing of this stays byte for byte; an empty one
// stays empty.
std::string AnswerAsShellWords(const Answer& answer, PosixContext context = PosixContext::kPlain);

// The answer as cmd.exe must read it in a batch file to pass it on as typed.
// Every % is doubled (cmd expands %...% in a batch file even inside
// quotes). Unquoted, the blanks stay as typed and each run of non-blanks
// holding one of & | < > ^ ( ) " is put in double quotes, a " inside
// doubled (it toggles cmd's quoting twice, and a program's argument reader
// takes "" inside quotes as one "); in double quotes the whole answer is one
// such run. No ^ is ever written: a byte of a double-byte code page's lead
// range would swallow it, and a pipe reads the line twice, the second time
// without it. Inside the command's open "...", the answer is text of that
// quote, with " doubled. An answer without any of those characters stays
// byte for byte.
std::string AnswerAsCmdWords(const Answer& answer, const CmdEnd& end = {});

// The form the shell of `place` reads literally there.
std::string AnswerAsWords(const Answer& answer, const AnswerPlace& place);
// The same after a command that leaves the shell outside quotes.
std::string AnswerAsWords(const Answer& answer, CommandShell shell);

}  // namespace kestrilon
