// Where a command line leaves the shell that reads it: the quoting context
// at the end of a command field, which is where a typed answer is appended
// (after one space). The launch writes the answer for that context; the menu
// check warns about commands whose end leaves the answer in a context that
// is unusual or has no safe form. Pure functions of the command's bytes.
#pragma once

#include <string_view>

namespace kestrilon {

// A POSIX shell (sh, dash, bash, zsh) at the end of a command line.
enum class PosixContext {
  kPlain,           // outside quotes (also inside an open $( ... ))
  kAfterBackslash,  // outside quotes, right after an unquoted \: the space before the answer is escaped
  kDoubleQuoted,    // inside an open "..."
  kSingleQuoted,    // inside an open '...'
  kNoSafeForm,      // inside an open `...`, ${...} or $'...', or where the shells read the line differently
};

struct PosixEnd {
  PosixContext context = PosixContext::kPlain;
  // For kNoSafeForm: what is left open ("`...`", "${...}", "$'...'").
  std::string_view open;
};

PosixEnd PosixContextAtEnd(std::string_view command);

// cmd.exe at the end of a command line of a batch file.
struct CmdEnd {
  bool quoted = false;        // an open "...": cmd's quoted mode is on
  bool percent_open = false;  // a % that no later % closes: it would pair with a % of the answer
  bool reparsed = false;      // a pipe or CALL: the line is read a second time, % expanded
                              // again (and CALL doubles every ^, quoted or not)
  bool holds_bang = false;    // a !: under delayed expansion ^ is then taken out of the whole line
};

CmdEnd CmdContextAtEnd(std::string_view command);

// The characters an answer may hold where no quoting is safe, besides
// letters, digits, blanks and bytes of 128 and above: none of them has a
// meaning to any shell inside a word or a quote.
inline constexpr std::string_view kCharactersSafeUnquoted = "+,-./:@_";

}  // namespace kestrilon
