// The command line the editor is started with: each word reaches the child
// as one argument, by the C runtime's rules for reading a command line.
#include "host/windows/child_program.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "host/windows/wide_text.h"

namespace kestrilon {
namespace {

TEST(QuotedCommandLine, QuotesOnlyWhatNeedsIt) {
  const struct {
    std::vector<std::string> words;
    const wchar_t* line;
  } kCases[] = {
      {{"notepad", "MENU.DAT"}, L"notepad MENU.DAT"},
      {{"notepad", "C:\\My Menus\\MENU.DAT"}, L"notepad \"C:\\My Menus\\MENU.DAT\""},
      {{"notepad", ""}, L"notepad \"\""},
      {{"a\"b"}, L"\"a\\\"b\""},
      {{"a\\b"}, L"a\\b"},
      {{"a b\\"}, L"\"a b\\\\\""},
      {{"a\\\"b"}, L"\"a\\\\\\\"b\""},
  };
  for (const auto& c : kCases) EXPECT_EQ(QuotedCommandLine(c.words), c.line);
}

// Windows' own parser of command lines reads the words back unchanged.
TEST(QuotedCommandLine, ReadsBackAsTheSameWords) {
  const std::vector<std::string> words = {"editor", "C:\\a b\\", "say \"hi\"", "", "x\\\\\"y", "tab\there", "ü"};
  int count = 0;
  LPWSTR* parsed = CommandLineToArgvW(QuotedCommandLine(words).c_str(), &count);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(count, static_cast<int>(words.size()));
  for (int i = 0; i < count; ++i) EXPECT_EQ(Utf8FromWide(parsed[i]), words[static_cast<std::size_t>(i)]) << i;
  LocalFree(parsed);
}

}  // namespace
}  // namespace kestrilon
