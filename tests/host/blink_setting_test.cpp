/*
 * Pins how ParseBlinkSetting turns the variable's text, or a null pointer when it is unset, into a
 * setting and a warning that may be empty. A table covers the choice; rejected values then check
 * the warning's wording, cleaning and length.
 */
#include "host/common/blink_setting.h"

#include <gtest/gtest.h>

namespace kestrilon {
namespace {

TEST(BlinkSetting, ValuesOfTheVariable) {
  const struct {
    const char* value;
    BlinkSetting setting;
    bool warned;
  } kCases[] = {
      {nullptr, BlinkSetting::kSoftware, false},  {"", BlinkSetting::kSoftware, false},
      {"software", BlinkSetting::kSoftware, false}, {"terminal", BlinkSetting::kTerminal, false},
      {"off", BlinkSetting::kOff, false},
      // Exact words only: anything else is the default, with a warning.
      {"OFF", BlinkSetting::kSoftware, true},     {"no", BlinkSetting::kSoftware, true},
      {"off ", BlinkSetting::kSoftware, true},    {"steady", BlinkSetting::kSoftware, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    const BlinkChoice choice = ParseBlinkSetting(c.value);
    EXPECT_EQ(choice.setting, c.setting);
    // Null and empty text fall back to software silently; only a non-empty word that is not
    // recognised is reported.
    EXPECT_EQ(!choice.warning.empty(), c.warned);
  }
}

TEST(BlinkSetting, TheWarningIsOneLineNamingTheValueWithoutItsControlBytes) {
  EXPECT_EQ(ParseBlinkSetting("fast").warning,
            "KESTRILON_BLINK=fast is not software, terminal or off; the highlight blinked in software");
  // ESC, BEL and newline each become one question mark, while printable characters stay.
  const std::string warning = ParseBlinkSetting("a\033]0;x\007\nb").warning;
  EXPECT_EQ(warning.find_first_of("\033\007\n"), std::string::npos);
  EXPECT_NE(warning.find("KESTRILON_BLINK=a?]0;x??b is not"), std::string::npos);
  // A long value is cut after 40 characters.
  const std::string cut = ParseBlinkSetting(std::string(200, 'z').c_str()).warning;
  // The equals sign before and the dots after pin the cut: 39 or 41 letters would not match.
  EXPECT_NE(cut.find("=" + std::string(40, 'z') + "... is not"), std::string::npos) << cut;
}

}  // namespace
}  // namespace kestrilon
