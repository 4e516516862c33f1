// The typed answer as shell words: which characters stay as they are, how
// blanks and quotes are kept, and that the shell reads back what was typed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "handoff/answer_words.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace kestrilon::testing {
namespace {

TEST(AnswerWords, Table) {
  const struct {
    std::string text;
    bool typed_in_quotes;
    std::string words;
  } kCases[] = {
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

#if !defined(_WIN32)
// The words, read back by a real POSIX shell, give the typed words, each
// literally: printf prints one bracketed argument per word.
TEST(AnswerWords, AShellReadsBackTheWordsTyped) {
  const struct {
    std::string text;
    bool typed_in_quotes;
    std::string arguments;
  } kCases[] = {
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
    EXPECT_EQ(std::string(buffer, got), c.arguments) << script;
  }
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace
}  // namespace kestrilon::testing
