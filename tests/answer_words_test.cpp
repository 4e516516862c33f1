// The typed answer as shell words: which characters stay as they are, how
// blanks and quotes are kept, and that the shell reads back what was typed.
#include <gtest/gtest.h>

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
      {"$HOME ~/x", false, "'$HOME' ~/x"},
      {"\\", false, "'\\'"},
      {"\x82\xc3\xa9t\xc3\xa9", false, "\x82\xc3\xa9t\xc3\xa9"},  // bytes of 128 and above
      {"\x82 !", false, "\x82 '!'"},
      {std::string("a\x01" "b"), false, std::string("'a\x01" "b'")},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(AnswerAsShellWords({c.text, c.typed_in_quotes}), c.words) << "[" << c.text << "]";
}

TEST(AnswerWords, EveryLiteralCharacterStaysAndEveryOtherIsQuoted) {
  const std::string literal = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%+,-./:=@_~";
  EXPECT_EQ(AnswerAsShellWords({literal, false}), literal);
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

// The cmd.exe form: % doubled everywhere, cmd's metacharacters escaped
// with ^ outside quotes, one quoted word with "" for " inside quotes.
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
      {"a & b | c", false, "a ^& b ^| c"},
      {"<in >out", false, "^<in ^>out"},
      {"^(x)", false, "^^^(x^)"},
      {"say \"hi\"", false, "say ^\"hi^\""},
      {"my notes.txt", true, "\"my notes.txt\""},
      {"a & b", true, "\"a & b\""},
      {"50% off", true, "\"50%% off\""},
      {"x\"y", true, "\"x\"\"y\""},
      {"\x82\xc3\xa9t\xc3\xa9", false, "\x82\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(AnswerAsCmdWords({c.text, c.typed_in_quotes}), c.words) << "[" << c.text << "]";
    EXPECT_EQ(AnswerAsWords({c.text, c.typed_in_quotes}, CommandShell::kCmd), c.words) << "[" << c.text << "]";
  }
  EXPECT_EQ(AnswerAsWords({"a b", true}, CommandShell::kPosix), "'a b'");
}

#if defined(_WIN32)
// The words in a real batch file, read by cmd.exe: echo shows the rest of
// its line as cmd hands it on, so it must be the typed text (with the
// quotes, for an answer typed in quotes), nothing expanded, redirected or
// run besides.
TEST(AnswerWords, CmdReadsBackTheWordsTyped) {
  const WordsCase kCases[] = {
      {"a & echo INJECTED", false, "a & echo INJECTED"},
      {"%PATH% %1 %%", false, "%PATH% %1 %%"},
      {"x>out.txt", false, "x>out.txt"},
      {"(a) | b ^ c", false, "(a) | b ^ c"},
      {"say \"a & b\"", false, "say \"a & b\""},
      {"a & b %OS%", true, "\"a & b %OS%\""},
  };
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "answer_words_cmd";
  std::filesystem::create_directories(folder);
  for (const auto& c : kCases) {
    const std::filesystem::path batch = folder / "echo.bat";
    const std::filesystem::path output = folder / "echo.out";
    std::FILE* file = std::fopen(batch.string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string line = "echo " + AnswerAsCmdWords({c.text, c.typed_in_quotes});
    std::fprintf(file, "@echo off\r\n%s\r\n", line.c_str());
    std::fclose(file);
    const std::string command = "cmd /c \"" + batch.string() + "\" > \"" + output.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << line;
    std::FILE* in = std::fopen(output.string().c_str(), "rb");
    ASSERT_NE(in, nullptr) << line;
    char buffer[256] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, in);
    std::fclose(in);
    EXPECT_EQ(std::string(buffer, got), c.words + "\r\n") << line;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.txt")) << line;
  }
  std::filesystem::remove_all(folder);
}
#endif

#if !defined(_WIN32)
// The words, read back by a real POSIX shell, give the typed words, each
// literally: printf prints one bracketed argument per word.
TEST(AnswerWords, AShellReadsBackTheWordsTyped) {
  const WordsCase kCases[] = {
      {"Bob's *.txt", false, "[Bob's][*.txt]"},
      {"$(id -un) `id` ${HOME}", false, "[$(id][-un)][`id`][${HOME}]"},
      {"my notes.txt", true, "[my notes.txt]"},
      {"a, b", true, "[a, b]"},
      {"''\\\"; exit 3", false, "[''\\\";][exit][3]"},
      {"a  b", false, "[a][b]"},
  };
  // A folder where *.txt would match, were it expanded.
  const std::string folder = ::testing::TempDir() + "answer_words_dir";
  std::filesystem::create_directories(folder);
  std::FILE* match = std::fopen((folder + "/x.txt").c_str(), "w");
  ASSERT_NE(match, nullptr);
  std::fclose(match);
  for (const auto& c : kCases) {
    const std::string script = "printf '[%s]' " + AnswerAsShellWords({c.text, c.typed_in_quotes});
    FILE* shell = popen("sh", "w");
    ASSERT_NE(shell, nullptr);
    std::string output_path = ::testing::TempDir() + "answer_words.out";
    std::fprintf(shell, "cd '%s' && %s >'%s'\n", folder.c_str(), script.c_str(), output_path.c_str());
    EXPECT_EQ(WEXITSTATUS(pclose(shell)), 0) << script;
    FILE* output = std::fopen(output_path.c_str(), "rb");
    ASSERT_NE(output, nullptr);
    char buffer[256] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, output);
    std::fclose(output);
    std::remove(output_path.c_str());
    EXPECT_EQ(std::string(buffer, got), c.words) << script;
  }
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace
}  // namespace kestrilon::testing
