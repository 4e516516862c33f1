// The typed answer as shell words: which characters stay as they are, how
// blanks and quotes are kept, and that the shell reads back what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "launch/answer_words.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace kestrilon::testing {
namespace {

// An answer and what it is written as (or what reads it back).
struct WordsCase {
  std::string text;
  bool typed_in_quotes;
  std::string words;
};

TEST(AnswerWords, Table) {
  const WordsCase kCases[] = {
      {"", false, ""},
      {"", true, ""},
      {"letter.txt", false, "letter.txt"},
      {"letter.txt", true, "letter.txt"},
      {"two  words", false, "two  words"},
      {"a\tb", false, "a\tb"},
      {"Bob's *.txt", false, "'Bob'\\''s' '*.txt'"},
      {"my notes.txt", true, "'my notes.txt'"},
      {"a, b", true, "'a, b'"},
      {"  a b  ", true, "'  a b  '"},
      {"'", false, "''\\'''"},
      {"''", true, "''\\'''\\'''"},
      {"a\"b\"", false, "'a\"b\"'"},
      {"$HOME ~/x", false, "'$HOME' '~/x'"},
      {"\\", false, "'\\'"},
      {"\x82\xc3\xa9t\xc3\xa9", false, "\x82\xc3\xa9t\xc3\xa9"},  // bytes of 128 and above
      {"\x80 \xff x\x80\x81\x9f\xa0", false, "\x80 \xff x\x80\x81\x9f\xa0"},
      {"\x82 !", false, "\x82 '!'"},
      // ~ and = where a shell would expand them.
      {"~ ~root ~/x", false, "'~' '~root' '~/x'"},
      {"a~b", false, "'a~b'"},  // zsh's EXTENDED_GLOB
      {"a=~ PATH=a:~/b", false, "'a=~' 'PATH=a:~/b'"},
      {"=ls --f=~/x --f==ls x:=ls", false, "'=ls' '--f=~/x' '--f==ls' 'x:=ls'"},
      {"a=b --f=x http://h/a=b", false, "a=b --f=x http://h/a=b"},
      {"~", true, "'~'"},
      {std::string("a\x01" "b"), false, std::string("'a\x01" "b'")},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(AnswerAsShellWords({c.text, c.typed_in_quotes}), c.words) << "[" << c.text << "]";
}

TEST(AnswerWords, EveryLiteralCharacterStaysAndEveryOtherIsQuoted) {
  const std::string literal = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%+,-./:@=_";
  EXPECT_EQ(AnswerAsShellWords({literal, false}), literal);
  for (int byte = 128; byte < 256; ++byte) {
    std::string word = "x";
    word += static_cast<char>(byte);
    EXPECT_EQ(AnswerAsShellWords({word, false}), word) << "byte " << byte;
  }
  for (int byte = 1; byte < 128; ++byte) {
    const char ch = static_cast<char>(byte);
    if (literal.find(ch) != std::string::npos || ch == ' ' || ch == '\t') continue;
    const std::string word = AnswerAsShellWords({std::string("x") + ch, false});
    EXPECT_EQ(word.front(), '\'') << "byte " << byte;
    EXPECT_EQ(word.back(), '\'') << "byte " << byte;
  }
}

TEST(AnswerWords, TypedInQuotesLooksPastLeadingSpacesOnly) {
  EXPECT_TRUE(TypedInQuotes("\"a\""));
  EXPECT_TRUE(TypedInQuotes("   \"a, b\"  "));
  EXPECT_TRUE(TypedInQuotes("\"unclosed"));
  EXPECT_FALSE(TypedInQuotes("a\"b\""));
  EXPECT_FALSE(TypedInQuotes(""));
  EXPECT_FALSE(TypedInQuotes("    "));
}

// The answer in each quoting context a command can leave a POSIX shell in.
TEST(AnswerWords, ContextTable) {
  const struct {
    PosixContext context;
    std::string text;
    std::string words;
  } kCases[] = {
      // Inside the command's "...": the text of that quote.
      {PosixContext::kDoubleQuoted, "$(touch${IFS}/tmp/PWNED) x\"'", "\\$(touch\\${IFS}/tmp/PWNED) x\\\"'"},
      {PosixContext::kDoubleQuoted, "a\\b `id`", "a\\\\b \\`id\\`"},
      {PosixContext::kDoubleQuoted, "Hi!", "Hi\"'!'\""},
      {PosixContext::kDoubleQuoted, "~ *.txt a  b 'c' =ls", "~ *.txt a  b 'c' =ls"},
      // Inside the command's '...': each ' closes it, is escaped, opens it again.
      {PosixContext::kSingleQuoted, "it's", "it'\\''s"},
      {PosixContext::kSingleQuoted, "$(x) \"y\" `z` \\ ~", "$(x) \"y\" `z` \\ ~"},
      // After a backslash as outside quotes.
      {PosixContext::kAfterBackslash, "a b* ~", "a 'b*' '~'"},
      // Where nothing is safe: only harmless characters, else nothing.
      {PosixContext::kNoSafeForm, "a-b.c 1/2 x@y_z,w:v+u \xc3\xa9", "a-b.c 1/2 x@y_z,w:v+u \xc3\xa9"},
      {PosixContext::kNoSafeForm, "a;b", ""},
      {PosixContext::kNoSafeForm, "a`b", ""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(AnswerAsShellWords({c.text, false}, c.context), c.words) << "[" << c.text << "]";
  EXPECT_EQ(AnswerAsShellWords({"a b", true}, PosixContext::kDoubleQuoted), "a b");
}

// Which characters an answer may hold where: everything in a context with a
// safe form; where there is none, letters, digits, blanks, + , - . / : @ _
// and bytes from 128 up. On cmd.exe never a !, no % after an unpaired % or
// where the line is read twice, no ^ where the command holds a ! or is read
// twice.
TEST(AnswerWords, WhatAnAnswerMayHold) {
  const struct {
    const char* command;
    CommandShell shell;
    std::string refused;  // of the printable ASCII characters
  } kCases[] = {
      {"edit", CommandShell::kPosix, ""},
      {"echo \"Hello", CommandShell::kPosix, ""},
      {"echo 'Hello", CommandShell::kPosix, ""},
      {"echo `cat", CommandShell::kPosix, "!\"#$%&'()*;<=>?[\\]^`{|}~"},
      {"edit", CommandShell::kCmd, "!"},
      {"echo \"Hello", CommandShell::kCmd, "!"},
      {"echo 100%", CommandShell::kCmd, "!%"},
      {"dir | findstr", CommandShell::kCmd, "!%^"},
      {"call run.bat", CommandShell::kCmd, "!%^"},
      {"echo Hi!", CommandShell::kCmd, "!^"},
  };
  for (const auto& c : kCases) {
    const AnswerPlace place = PlaceAfter(c.command, c.shell);
    std::string refused;
    for (char ch = ' '; ch < 127; ++ch)
      if (!CanHold(place, ch)) {
        refused += ch;
        EXPECT_FALSE(RefusalReason(place, ch).empty()) << c.command << " " << ch;
      }
    EXPECT_EQ(refused, c.refused) << c.command;
    EXPECT_TRUE(CanHold(place, '\x80')) << c.command;
    EXPECT_TRUE(CanHold(place, '\xff')) << c.command;
    EXPECT_TRUE(CanHold(place, '\t')) << c.command;
  }
}

// Whatever is typed, the written answer leaves the shell in the context
// the command left it in (after a backslash: outside quotes, the escaped
// space taken): no quote of the answer closes or opens one of the command,
// for a POSIX shell and for cmd.exe alike. Answers of random printable
// characters, bytes beyond ASCII among them, after commands of each context.
TEST(AnswerWords, TheAnswerNeverChangesTheContextItIsWrittenIn) {
  const char* const kCommands[] = {
      "edit", "echo \"Hello", "echo 'Hello", "echo Hello\\", "echo \"$(cat", "echo $(cat 'x", "dir | findstr",
      "echo 100%", "echo Hi!",
  };
  const std::string kAlphabet = " \t!\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~\x80\xc3\xa9\xff";
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const char* command : kCommands) {
    const PosixContext posix_before = PosixContextAtEnd(command).context;
    const PosixContext posix_after =
        posix_before == PosixContext::kAfterBackslash ? PosixContext::kPlain : posix_before;
    const bool cmd_quoted = CmdContextAtEnd(command).quoted;
    for (int round = 0; round < 400; ++round) {
      std::string text;
      const std::size_t length = next() % 12;
      for (std::size_t i = 0; i < length; ++i) text += kAlphabet[next() % kAlphabet.size()];
      const Answer answer{text, next() % 2 == 0};
      for (CommandShell shell : {CommandShell::kPosix, CommandShell::kCmd}) {
        const AnswerPlace place = PlaceAfter(command, shell);
        std::string held;  // what the prompt would let through
        for (char ch : answer.text)
          if (CanHold(place, ch)) held += ch;
        const std::string line = std::string(command) + " " + AnswerAsWords({held, answer.typed_in_quotes}, place);
        if (shell == CommandShell::kPosix)
          EXPECT_EQ(PosixContextAtEnd(line).context, posix_after) << line;
        else
          EXPECT_EQ(CmdContextAtEnd(line).quoted, cmd_quoted) << line;
      }
    }
  }
}

// The cmd.exe form: % doubled everywhere, each word holding one of cmd's
// metacharacters in double quotes (never a ^), one quoted word with "" for
// " inside for an answer typed in quotes; inside the command's open quote,
// text of that quote.
TEST(AnswerWords, CmdTable) {
  const WordsCase kCases[] = {
      {"", false, ""},
      {"", true, ""},
      {"letter.txt", false, "letter.txt"},
      {"C:\\docs\\a.txt", false, "C:\\docs\\a.txt"},
      {"two  words", false, "two  words"},
      {"Bob's *.txt", false, "Bob's *.txt"},
      {"100%", false, "100%%"},
      {"%PATH% %1", false, "%%PATH%% %%1"},
      {"a & b | c", false, "a \"&\" b \"|\" c"},
      {"<in >out", false, "\"<in\" \">out\""},
      {"^(x)", false, "\"^(x)\""},
      {"say \"hi\"", false, "say \"\"\"hi\"\"\""},
      {"caf\x82&x 50%", false, "\"caf\x82&x\" 50%%"},
      {"my notes.txt", true, "\"my notes.txt\""},
      {"a & b", true, "\"a & b\""},
      {"50% off", true, "\"50%% off\""},
      {"x\"y", true, "\"x\"\"y\""},
      {"\x82\xc3\xa9t\xc3\xa9", false, "\x82\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(AnswerAsCmdWords({c.text, c.typed_in_quotes}), c.words) << "[" << c.text << "]";
    EXPECT_EQ(AnswerAsWords({c.text, c.typed_in_quotes}, CommandShell::kCmd), c.words) << "[" << c.text << "]";
    EXPECT_EQ(std::count(c.words.begin(), c.words.end(), '^'), std::count(c.text.begin(), c.text.end(), '^'))
        << "no ^ of its own: [" << c.text << "]";
  }
  EXPECT_EQ(AnswerAsWords({"a b", true}, CommandShell::kPosix), "'a b'");
  CmdEnd quoted;
  quoted.quoted = true;
  EXPECT_EQ(AnswerAsCmdWords({"a & \"b 5%", false}, quoted), "a & \"\"b 5%%");
  EXPECT_EQ(AnswerAsCmdWords({"a & b", true}, quoted), "a & b");
}

// The cmd.exe form read as a double-byte code page (932, 936, 950) reads
// it: a byte from 0x81 up followed by one from 0x40 up is one character,
// which is no metacharacter, so the byte after a lead byte is swallowed.
// Then cmd's quote rule: " toggles quoted mode. However the bytes fall, no
// & | < > ( ) of the answer stands outside quotes, and the mode after the
// answer is the one before it.
TEST(AnswerWords, CmdFormSurvivesDoubleByteCodePages) {
  const WordsCase kCases[] = {
      {"caf\x82& echo INJECTED", false, ""}, {"caf\x82^& echo INJECTED", false, ""},
      {"\x82\" & x", false, ""},             {"a\x82|b \x82(c)\x82", false, ""},
      {"\x82 & \x82", true, ""},             {"\x82\"\x82\"&", true, ""},
      {"\xfc%\xfc% &", false, ""},           {"\x81\x81\x81&", false, ""},
  };
  for (const auto& c : kCases) {
    const std::string words = AnswerAsCmdWords({c.text, c.typed_in_quotes});
    bool quoted = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const auto byte = static_cast<unsigned char>(words[i]);
      if (byte >= 0x81 && byte <= 0xFE && i + 1 < words.size() && static_cast<unsigned char>(words[i + 1]) >= 0x40 &&
          words[i + 1] != 0x7F) {
        ++i;
        continue;
      }
      if (words[i] == '"') quoted = !quoted;
      if (!quoted) {
        EXPECT_EQ(std::string_view("&|<>()").find(words[i]), std::string_view::npos) << words;
      }
    }
    EXPECT_FALSE(quoted) << words;
  }
}

#if defined(_WIN32)
// The words in a real batch file, read by cmd.exe: echo shows the rest of
// its line as cmd hands it on, so it must be the written words with each
// %% read as %, nothing expanded, redirected or run besides, with delayed
// expansion off and on (cmd /v:on). (Wine's cmd has no double-byte code
// page to switch to and its findstr reads no pipe: CmdFormSurvivesDouble-
// ByteCodePages reads the form as such a code page does.)
TEST(AnswerWords, CmdReadsBackTheWordsTyped) {
  const WordsCase kCases[] = {
      {"a & echo INJECTED", false, "a \"&\" echo INJECTED"},
      {"%PATH% %1 %%", false, "%PATH% %1 %%"},
      {"x>out.txt", false, "\"x>out.txt\""},
      {"(a) | b ^ c", false, "\"(a)\" \"|\" b \"^\" c"},
      {"say \"a & b\"", false, "say \"\"\"a\" \"&\" \"b\"\"\""},
      {"a & b %OS%", true, "\"a & b %OS%\""},
      {"caf\x82& echo INJECTED", false, "\"caf\x82&\" echo INJECTED"},
      {"caf\x82^& echo INJECTED", false, "\"caf\x82^&\" echo INJECTED"},
  };
  const struct {
    const char* what;
    const char* switches;  // of cmd
    const char* before;    // a line before the echo
    const char* pipe;      // after the echo's words
  } kWays[] = {
      {"as written", "/c", "", ""},
      {"delayed expansion", "/v:on /c", "", ""},
  };
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "answer_words_cmd";
  std::filesystem::create_directories(folder);
  for (const auto& way : kWays) {
    for (const auto& c : kCases) {
      const std::filesystem::path batch = folder / "echo.bat";
      const std::filesystem::path output = folder / "echo.out";
      std::FILE* file = std::fopen(batch.string().c_str(), "wb");
      ASSERT_NE(file, nullptr);
      const std::string line = "echo " + AnswerAsCmdWords({c.text, c.typed_in_quotes});
      std::fprintf(file, "@echo off\r\n%s\r\n%s%s\r\n", way.before, line.c_str(), way.pipe);
      std::fclose(file);
      const std::string command =
          std::string("cmd ") + way.switches + " \"" + batch.string() + "\" > \"" + output.string() + "\"";
      EXPECT_EQ(std::system(command.c_str()), 0) << way.what << ": " << line;
      std::FILE* in = std::fopen(output.string().c_str(), "rb");
      ASSERT_NE(in, nullptr) << line;
      char buffer[256] = {};
      const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, in);
      std::fclose(in);
      const std::string echoed(buffer, got);
      EXPECT_EQ(echoed.find("\nINJECTED"), std::string::npos) << way.what << ": " << line;
      EXPECT_EQ(echoed.rfind("INJECTED", 0), std::string::npos) << way.what << ": " << line;
      // echo writes a character beyond ASCII in its output's code page,
      // which need not be the one it read the line in: only ASCII compared.
      const auto ascii = [](std::string text) {
        for (char& ch : text)
          if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
        return text;
      };
      EXPECT_EQ(ascii(echoed), ascii(c.words + "\r\n")) << way.what << ": " << line;
      EXPECT_FALSE(std::filesystem::exists(folder / "out.txt")) << way.what << ": " << line;
    }
  }
  std::filesystem::remove_all(folder);
}
#endif

#if !defined(_WIN32)
// The output of `script` run by `shell` (a command line that takes a script
// file's name) in `folder`, and its exit status.
std::pair<std::string, int> RunShell(const std::string& shell, const std::string& folder, const std::string& script) {
  const std::string script_path = folder + "/script.sh";
  std::FILE* file = std::fopen(script_path.c_str(), "wb");
  if (file == nullptr) return {"(no script file)", -1};
  std::fwrite(script.data(), 1, script.size(), file);
  std::fclose(file);
  const std::string command = "cd '" + folder + "' && HOME='" + folder + "' " + shell + " ./script.sh";
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return {"(no shell)", -1};
  std::string got;
  char buffer[256];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, output)) got.append(buffer, n);
  const int status = pclose(output);
  std::remove(script_path.c_str());
  return {got, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The words, read back by real POSIX shells, give the typed words, each
// literally, in every context a command can leave the shell in: printf
// prints one bracketed argument per word. The command is the text before
// the answer; what follows it closes what the command left open, as a
// later part of the same line would.
TEST(AnswerWords, ShellsReadBackTheWordsTyped) {
  const struct {
    std::string command;
    std::string text;
    bool typed_in_quotes;
    std::string after;
    std::string words;
  } kCases[] = {
      {"printf '[%s]'", "Bob's *.txt", false, "", "[Bob's][*.txt]"},
      {"printf '[%s]'", "$(id -un) `id` ${HOME}", false, "", "[$(id][-un)][`id`][${HOME}]"},
      {"printf '[%s]'", "my notes.txt", true, "", "[my notes.txt]"},
      {"printf '[%s]'", "a, b", true, "", "[a, b]"},
      {"printf '[%s]'", "''\\\"; exit 3", false, "", "[''\\\";][exit][3]"},
      {"printf '[%s]'", "a  b", false, "", "[a][b]"},
      {"printf '[%s]'", "~ ~root ~/x a=~ PATH=a:~/b", false, "", "[~][~root][~/x][a=~][PATH=a:~/b]"},
      {"printf '[%s]'", "=ls --f=~/x --f==ls a~b x:=ls", false, "", "[=ls][--f=~/x][--f==ls][a~b][x:=ls]"},
      {"printf '[%s]'", "\x80 \xff x\x81\x82\x83\x88\x9f", false, "", "[\x80][\xff][x\x81\x82\x83\x88\x9f]"},
      {"printf '[%s]'", "'", false, "", "[']"},
      {"printf '[%s]'", "''a''", true, "", "[''a'']"},
      // The attack: the command leaves a double quote open.
      {"printf '[%s]' \"Hello", "$(touch${IFS}PWNED) x\"'", false, "\"", "[Hello $(touch${IFS}PWNED) x\"']"},
      {"printf '[%s]' \"Hello", "a\\b `touch PWNED` $HOME !x \"q\" ~ *", false, "\"",
       "[Hello a\\b `touch PWNED` $HOME !x \"q\" ~ *]"},
      {"printf '[%s]' \"Hello", "two  words", true, "\"", "[Hello two  words]"},
      {"printf '[%s]' 'Hello", "it's $(touch PWNED) \"x\" \\", false, "'", "[Hello it's $(touch PWNED) \"x\" \\]"},
      {"printf '[%s]' 'Hello", "'", false, "'", "[Hello ']"},
      {"printf '[%s]' Hello\\", "w*ld $x ~", false, "", "[Hello w*ld][$x][~]"},
      {"printf '[%s]' \"$(printf %s", "a b* ~", false, ")\"", "[ab*~]"},
      {"printf '[%s]' `printf %s", "a-b c", false, "`", "[a-bc]"},
  };
  // A folder where *.txt and * would match, were they expanded.
  const std::string folder = ::testing::TempDir() + "answer_words_dir";
  std::filesystem::create_directories(folder);
  std::FILE* match = std::fopen((folder + "/x.txt").c_str(), "w");
  ASSERT_NE(match, nullptr);
  std::fclose(match);
  const char* const kShells[] = {
      "dash", "bash", "bash -O extglob", "zsh -f",
      "zsh -f -o magic_equal_subst -o extended_glob -o rc_quotes -o ksh_glob -o glob_subst",
  };
  for (const char* shell : kShells) {
    const std::string name(shell, std::string_view(shell).find(' ') == std::string_view::npos
                                      ? std::string_view(shell).size()
                                      : std::string_view(shell).find(' '));
    if (std::system(("command -v " + name + " >/dev/null").c_str()) != 0) {
      ADD_FAILURE() << name << " is not installed (scripts/install-deps.sh installs it)";
      continue;
    }
    for (const auto& c : kCases) {
      const AnswerPlace place = PlaceAfter(c.command, CommandShell::kPosix);
      const std::string script = c.command + " " + AnswerAsWords({c.text, c.typed_in_quotes}, place) + c.after + "\n";
      const auto [output, status] = RunShell(shell, folder, script);
      EXPECT_EQ(status, 0) << shell << ": " << script;
      EXPECT_EQ(output, c.words) << shell << ": " << script;
      EXPECT_FALSE(std::filesystem::exists(folder + "/PWNED")) << shell << ": " << script;
      std::filesystem::remove(folder + "/PWNED");
    }
  }
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace
}  // namespace kestrilon::testing
