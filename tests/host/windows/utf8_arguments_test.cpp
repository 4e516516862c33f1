// The wide command line cut into UTF-8 arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/windows/utf8_arguments.h"

namespace kestrilon {
namespace {

TEST(Utf8Arguments, EveryCharacterOfTheWideCommandLineArrivesAsUtf8) {
  const struct {
    const wchar_t* command_line;
    std::vector<std::string> want;
  } kCases[] = {
      {L"kestrilon.exe --hand-off-file \"C:\\Users\\Jos\u00E9\\AppData\\Local\\Kestrilon\\runs\\1\\run.bat\"",
       {"kestrilon.exe", "--hand-off-file", "C:\\Users\\Jos\xC3\xA9\\AppData\\Local\\Kestrilon\\runs\\1\\run.bat"}},
      {L"k --check=C:\\\u7530\u4E2D\\MENU.DAT", {"k", "--check=C:\\\xE7\x94\xB0\xE4\xB8\xAD\\MENU.DAT"}},
      // A character beyond the Basic Multilingual Plane: a surrogate pair.
      {L"k \"a b\" \U0001F600", {"k", "a b", "\xF0\x9F\x98\x80"}},
      // The quoting rules of the C runtime: an empty quoted argument, and
      // a backslash before a quote.
      {L"k \"\" x\\\"y", {"k", "", "x\"y"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(Utf8ArgumentsFrom(c.command_line), c.want);
}

}  // namespace
}  // namespace kestrilon
