// A setting's value as the warnings after the run show it: only printable
// ASCII reaches the terminal, whichever setting it came from.
#include "host/common/setting_value.h"

#include <gtest/gtest.h>

#include <string>

#include "host/common/settings.h"

namespace kestrilon {
namespace {

TEST(ShownSettingValue, OnlyPrintableAsciiIsShown) {
  const struct {
    std::string value;
    std::string shown;
  } kCases[] = {
      {"plain ~ text", "plain ~ text"},  // the blank and the tilde (126) are printable
      {"a\x7f" "b", "a?b"},                // DEL
      {"\x1b[31m", "?[31m"},
      {"\x1f\x01", "??"},
      {"\x80\x9b\xff", "???"},            // bytes beyond ASCII, C1 controls among them
      {"caf\xC3\xA9", "caf??"},
      {std::string("a\0b", 3), "a?b"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ShownSettingValue(c.value), c.shown) << ::testing::PrintToString(c.value);
}

TEST(ShownSettingValue, NoWarningCarriesAControlByte) {
  for (const char* value : {"x\x7f", "\x7f", "o\x9b" "1000h", "\x1b]4;1;red\x07"}) {
    const Settings settings = ReadSettings([value](const char* name) -> const char* {
      const std::string variable = name;
      return variable == "KESTRILON_BLINK" || variable == "KESTRILON_MOUSE" || variable == "KESTRILON_SOUND" ? value
                                                                                                            : nullptr;
    });
    ASSERT_EQ(settings.warnings.size(), 3u) << value;
    for (const std::string& warning : settings.warnings) {
      for (const char ch : warning) {
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "byte " << int(byte) << " in " << warning;
      }
    }
  }
}

}  // namespace
}  // namespace kestrilon
