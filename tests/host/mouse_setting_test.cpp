#include "host/common/mouse_setting.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrilon {
namespace {

TEST(MouseSetting, ValuesOfTheVariable) {
  const struct {
    const char* value;
    bool on;
    bool warned;
  } kCases[] = {
      {nullptr, true, false}, {"", true, false}, {"on", true, false}, {"off", false, false},
      // Exact words only: anything else leaves the mouse on, with a warning.
      {"OFF", true, true},    {"no", true, true}, {"off ", true, true}, {"0", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    const MouseChoice choice = ParseMouseSetting(c.value);
    EXPECT_EQ(choice.on, c.on);
    EXPECT_EQ(!choice.warning.empty(), c.warned);
  }
}

TEST(MouseSetting, TheWarningIsOneLineNamingTheValueWithoutItsControlBytes) {
  EXPECT_EQ(ParseMouseSetting("none").warning, "KESTRILON_MOUSE=none is not on or off; the mouse was on");
  const std::string warning = ParseMouseSetting("o\033[?1000h\nff").warning;
  EXPECT_EQ(warning.find_first_of("\033\n"), std::string::npos);
  EXPECT_NE(warning.find("KESTRILON_MOUSE=o?[?1000h?ff is not"), std::string::npos) << warning;
}

}  // namespace
}  // namespace kestrilon
