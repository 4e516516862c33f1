// The settings read from the environment: each variable's values, the
// warning for an unknown one, and every warning collected.
#include "host/common/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kestrilon {
namespace {

// An environment of the given variables only.
Settings Read(const std::map<std::string, std::string>& variables) {
  // This lambda stands in for the process environment. A name missing from the map gives nullptr
  // and a name mapped to "" gives a pointer to an empty string, so unset and empty stay apart. The
  // pointers lead into the map's own strings and are good only while it lives; in ReadOne that map
  // is a temporary, gone once the return statement is done.
  return ReadSettings([&](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found != variables.end() ? found->second.c_str() : nullptr;
  });
}

// One variable set (or, for nullptr, left unset).
Settings ReadOne(const char* name, const char* value) {
  // Unset has to be handled before the map is built, because constructing a std::string from
  // nullptr is undefined.
  if (value == nullptr) return Read({});
  return Read({{name, value}});
}

// The quotes make a trailing space, as in "off ", visible in a failure message, and tell an empty
// value from an unset one.
std::string Label(const char* value) { return value != nullptr ? "\"" + std::string(value) + "\"" : "(unset)"; }

TEST(Settings, ValuesOfKestrilonBlink) {
  const struct {
    const char* value;
    BlinkSetting setting;
    // Needed beside the setting: "steady" and an unset variable both end as kSoftware, and only
    // the warning tells them apart.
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
    SCOPED_TRACE(Label(c.value));
    const Settings settings = ReadOne("KESTRILON_BLINK", c.value);
    EXPECT_EQ(settings.blink, c.setting);
    // Only the presence of a warning is checked here; its count and wording have their own test
    // below.
    EXPECT_EQ(!settings.warnings.empty(), c.warned);
  }
}

TEST(Settings, ValuesOfKestrilonMouse) {
  const struct {
    const char* value;
    // False for the exact word "off" alone, so "0" and "no" do not switch the mouse off.
    bool on;
    bool warned;
  } kCases[] = {
      {nullptr, true, false}, {"", true, false}, {"on", true, false}, {"off", false, false},
      // Exact words only: anything else leaves the mouse on, with a warning.
      {"OFF", true, true},    {"no", true, true}, {"off ", true, true}, {"0", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Label(c.value));
    const Settings settings = ReadOne("KESTRILON_MOUSE", c.value);
    EXPECT_EQ(settings.mouse, c.on);
    EXPECT_EQ(!settings.warnings.empty(), c.warned);
  }
}

TEST(Settings, ValuesOfKestrilonSound) {
  const struct {
    const char* value;
    // Unset and empty both stay "" and are not turned into "auto" or "off". A WAV setting keeps
    // its prefix and path whole, while "wav:" with no path after it counts as unknown.
    const char* sound;  // as MakeSpeaker takes it
    bool warned;
  } kCases[] = {
      {nullptr, "", false},
      {"", "", false},
      {"auto", "auto", false},
      {"off", "off", false},
      {"wav:/tmp/k.wav", "wav:/tmp/k.wav", false},
      // Anything else is silent, with a warning: a mistyped setting makes
      // no noise.
      {"wav:", "off", true},
      {"loud", "off", true},
      {"AUTO", "off", true},
      {"on", "off", true},
      {"off ", "off", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Label(c.value));
    const Settings settings = ReadOne("KESTRILON_SOUND", c.value);
    EXPECT_EQ(settings.sound, c.sound);
    EXPECT_EQ(!settings.warnings.empty(), c.warned);
  }
}

TEST(Settings, EscapeDelayTakesAValidSettingElseTheLoginsDefault) {
  const struct {
    const char* escdelay;
    const char* ssh_connection;
    const char* ssh_tty;
    // A whole number from 0 to 10000, digits only, is taken as it is. Otherwise a non-empty SSH
    // variable gives 100 and none gives 25, so "-5" with SSH_TTY set falls back to 100, not to 25.
    // The 20-digit value does not fit in 64 bits and must be refused, not wrapped into range.
    int delay_ms;
  } kCases[] = {
      {nullptr, nullptr, nullptr, 25},
      {nullptr, "10.0.0.1 5022 10.0.0.2 22", nullptr, 100},
      {nullptr, nullptr, "/dev/pts/3", 100},
      {nullptr, "", "", 25},  // set but empty: not a remote login
      {"40", nullptr, nullptr, 40},
      {"40", "10.0.0.1 5022 10.0.0.2 22", "/dev/pts/3", 40},  // the setting overrides both
      {"0", nullptr, nullptr, 0},
      {"10000", nullptr, nullptr, 10000},
      // Invalid settings are ignored.
      {"abc", nullptr, nullptr, 25},
      {"-5", nullptr, nullptr, 25},
      {"-5", nullptr, "/dev/pts/3", 100},
      {"", nullptr, nullptr, 25},
      {"10ms", nullptr, nullptr, 25},
      {" 7", nullptr, nullptr, 25},
      {"+7", nullptr, nullptr, 25},
      {"10001", nullptr, nullptr, 25},
      {"99999999999999999999", nullptr, nullptr, 25},
  };
  for (const auto& c : kCases) {
    std::map<std::string, std::string> variables;
    // A null column leaves its variable out of the map, whereas "" is stored and so counts as set
    // but empty.
    if (c.escdelay != nullptr) variables["ESCDELAY"] = c.escdelay;
    if (c.ssh_connection != nullptr) variables["SSH_CONNECTION"] = c.ssh_connection;
    if (c.ssh_tty != nullptr) variables["SSH_TTY"] = c.ssh_tty;
    const Settings settings = Read(variables);
    EXPECT_EQ(settings.escape_delay_ms, c.delay_ms)
        << "ESCDELAY=" << Label(c.escdelay) << " SSH_CONNECTION=" << Label(c.ssh_connection)
        << " SSH_TTY=" << Label(c.ssh_tty);
    // ESCDELAY is curses' own variable: a value meant for another program
    // is ignored without a word.
    EXPECT_TRUE(settings.warnings.empty());
  }
}

TEST(Settings, NoColorOfAnyValueButTheEmptyOneTurnsTheColoursOff) {
  const struct {
    const char* value;
    // Depends on whether the value is empty, not on what it says: "0", "no" and a single space
    // turn colour off just as "1" does.
    bool colour;
  } kCases[] = {{nullptr, true}, {"", true}, {"1", false}, {"0", false}, {"no", false}, {" ", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(Label(c.value));
    const Settings settings = ReadOne("NO_COLOR", c.value);
    EXPECT_EQ(settings.colour, c.colour);
    EXPECT_TRUE(settings.warnings.empty());
  }
}

TEST(Settings, EachWarningIsOneLineNamingTheValueAndWhatWasDone) {
  const struct {
    const char* name;
    const char* value;
    // Compared in full, so a change to the wording, the listed choices or the stated fallback must
    // be made here too.
    const char* warning;
  } kCases[] = {
      {"KESTRILON_BLINK", "fast", "KESTRILON_BLINK=fast is not software, terminal or off; the highlight blinked in software"},
      {"KESTRILON_MOUSE", "none", "KESTRILON_MOUSE=none is not on or off; the mouse was on"},
      {"KESTRILON_SOUND", "loud", "KESTRILON_SOUND=loud is not auto, off or wav:FILE; the run was silent"},
  };
  for (const auto& c : kCases) {
    const Settings settings = ReadOne(c.name, c.value);
    // ASSERT, not EXPECT, because indexing an empty list on the next line would be undefined. A
    // failure ends the whole test, leaving the later rows unchecked.
    ASSERT_EQ(settings.warnings.size(), 1u) << c.name;
    EXPECT_EQ(settings.warnings[0], c.warning);
  }
}

TEST(Settings, AWarningShowsTheValueWithoutItsControlBytes) {
  const struct {
    const char* name;
    std::string value;
    std::string shown;  // a part of the warning
  } kCases[] = {
      {"KESTRILON_BLINK", "a\033]0;x\007\nb", "KESTRILON_BLINK=a?]0;x??b is not"},
      {"KESTRILON_MOUSE", "o\033[?1000h\nff", "KESTRILON_MOUSE=o?[?1000h?ff is not"},
      {"KESTRILON_SOUND", "w\033[2J\r", "KESTRILON_SOUND=w?[2J? is not"},
      // A long value is cut after 40 characters.
      {"KESTRILON_BLINK", std::string(200, 'z'), "=" + std::string(40, 'z') + "... is not"},
  };
  for (const auto& c : kCases) {
    const Settings settings = Read({{c.name, c.value}});
    ASSERT_EQ(settings.warnings.size(), 1u) << c.name;
    const std::string& warning = settings.warnings[0];
    // Searches the whole warning, not just the part that shows the value.
    EXPECT_EQ(warning.find_first_of("\033\007\n\r"), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.shown), std::string::npos) << warning;
  }
}

TEST(Settings, EveryUnknownValueGivesItsOwnWarningAndTheRestStillApply) {
  const Settings settings = Read({{"KESTRILON_BLINK", "fast"},
                                  {"KESTRILON_MOUSE", "off"},
                                  {"KESTRILON_SOUND", "beep"},
                                  {"ESCDELAY", "40"},
                                  {"NO_COLOR", "1"}});
  // Two of the five variables are unknown. The valid mouse setting, ESCDELAY and NO_COLOR add no
  // warning, and both indexes used below need this size.
  ASSERT_EQ(settings.warnings.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // warning begins with this text. The space after the value keeps a longer word such as "faster"
  // from matching. The blink warning must also come before the sound one.
  EXPECT_EQ(settings.warnings[0].rfind("KESTRILON_BLINK=fast ", 0), 0u) << settings.warnings[0];
  EXPECT_EQ(settings.warnings[1].rfind("KESTRILON_SOUND=beep ", 0), 0u) << settings.warnings[1];
  // The two unknown values fall back to their defaults, while the three valid ones below and
  // between them still take effect.
  EXPECT_EQ(settings.blink, BlinkSetting::kSoftware);
  EXPECT_FALSE(settings.mouse);
  EXPECT_EQ(settings.sound, "off");
  EXPECT_EQ(settings.escape_delay_ms, 40);
  EXPECT_FALSE(settings.colour);
}

}  // namespace
}  // namespace kestrilon
