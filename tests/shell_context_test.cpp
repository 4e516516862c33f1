// The quoting context a command line leaves a POSIX shell and cmd.exe in at
// its end, where a typed answer is appended.
#include <gtest/gtest.h>

#include "menu/shell_context.h"

namespace kestrilon::testing {
namespace {

TEST(ShellContext, PosixTable) {
  const struct {
    std::string command;
    PosixContext context;
  } kCases[] = {
      {"edit", PosixContext::kPlain},
      {"", PosixContext::kPlain},
      {"echo \"Hello", PosixContext::kDoubleQuoted},
      {"echo \"Hello\" there", PosixContext::kPlain},
      {"echo 'Hello", PosixContext::kSingleQuoted},
      {"echo 'a \"b' \"c 'd", PosixContext::kDoubleQuoted},
      {"echo \"a 'b\" 'c \"d", PosixContext::kSingleQuoted},
      {"echo \\'a", PosixContext::kPlain},           // an escaped quote opens nothing
      {"echo \"a\\\"b", PosixContext::kDoubleQuoted},  // nor does one inside "..."
      {"echo 'a\\'", PosixContext::kPlain},          // a \ is text inside '...'
      {"echo a\\", PosixContext::kAfterBackslash},
      {"echo a\\\\", PosixContext::kPlain},
      {"echo \"a\\", PosixContext::kDoubleQuoted},  // a \ before the space is text inside "..."
      {"echo $(cat", PosixContext::kPlain},
      {"echo \"$(cat", PosixContext::kPlain},       // inside $( ) quoting starts afresh
      {"echo \"$(cat 'x", PosixContext::kSingleQuoted},
      {"echo \"$(cat)", PosixContext::kDoubleQuoted},
      {"echo $( (a) ; b", PosixContext::kPlain},
      {"echo `cat", PosixContext::kNoSafeForm},
      {"echo \"`cat", PosixContext::kNoSafeForm},
      {"echo `cat '`' x", PosixContext::kSingleQuoted},  // the quoted backquote ends `...` all the same
      {"echo `cat` x", PosixContext::kPlain},
      {"echo ${x:-", PosixContext::kNoSafeForm},
      {"echo ${x:-a} b", PosixContext::kPlain},
      {"echo $'a", PosixContext::kNoSafeForm},
      {"echo $'a\\'b'", PosixContext::kNoSafeForm},  // closed in bash and zsh, open in dash
      {"echo $'a' b", PosixContext::kPlain},
      {"echo \"$'a", PosixContext::kDoubleQuoted},   // no ANSI-C quote inside "..."
      {"ls # don't", PosixContext::kSingleQuoted},   // a comment's text, read as zsh may
  };
  for (const auto& c : kCases) EXPECT_EQ(PosixContextAtEnd(c.command).context, c.context) << c.command;
  EXPECT_EQ(PosixContextAtEnd("echo `x").open, "`...`");
  EXPECT_EQ(PosixContextAtEnd("echo ${x").open, "${...}");
  EXPECT_EQ(PosixContextAtEnd("echo $'x").open, "$'...'");
}

TEST(ShellContext, CmdTable) {
  const struct {
    std::string command;
    bool quoted, percent_open, reparsed, holds_bang;
  } kCases[] = {
      {"edit", false, false, false, false},
      {"echo \"Hello", true, false, false, false},
      {"echo \"a\" \"b", true, false, false, false},
      {"echo ^\"a", false, false, false, false},   // an escaped quote opens nothing
      {"echo \"a^\" b", false, false, false, false},  // ^ is text inside quotes
      {"echo 100%", false, true, false, false},
      {"echo %PATH% %1 %~dp0 %%", false, false, false, false},
      {"echo %PATH", false, true, false, false},
      {"echo \"%\"", false, true, false, false},   // % pairs inside quotes too
      {"dir | findstr", false, false, true, false},
      {"dir || echo", false, false, false, false},
      {"echo \"a | b\"", false, false, false, false},
      {"dir ^| findstr", false, false, false, false},
      {"call x.bat", false, false, true, false},
      {"@CALL x.bat", false, false, true, false},
      {"cd x & call y", false, false, true, false},
      {"caller x", false, false, false, false},
      {"echo Hi!", false, false, false, true},
      {"echo \"Hi!\"", false, false, false, true},
  };
  for (const auto& c : kCases) {
    const CmdEnd end = CmdContextAtEnd(c.command);
    EXPECT_EQ(end.quoted, c.quoted) << c.command;
    EXPECT_EQ(end.percent_open, c.percent_open) << c.command;
    EXPECT_EQ(end.reparsed, c.reparsed) << c.command;
    EXPECT_EQ(end.holds_bang, c.holds_bang) << c.command;
  }
}

}  // namespace
}  // namespace kestrilon::testing
