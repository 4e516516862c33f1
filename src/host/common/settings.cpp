/*
 * Builds a Settings value from environment variables, read through a lookup the caller supplies.
 * ReadSettings walks the table in WordSettings, and ReadWordSetting applies the first word that
 * matches or else sets the fallback and adds a warning. An unset variable counts the same as an
 * empty one and leaves the word setting at its default. The escape delay and the colour are worked
 * out afterwards, without warnings.
 */
#include "host/common/settings.h"

#include <cstdlib>
#include <string_view>

#include "host/common/setting_value.h"

namespace kestrilon {
namespace {

constexpr int kLongestEscapeDelayMs = 10'000;

// One word a setting takes. A word that ends in ':' takes the rest of the
// value after it too ("wav:FILE"), which must not be empty.
struct Word {
  std::string_view text;
  // Gets the whole value, prefix included, so "wav:FILE" is stored as it was written.
  void (*apply)(Settings& settings, std::string_view value);
};

// A setting of words: `expected` names them for the warning, `fallback`
// says what the run did instead, which `on_unknown` sets.
struct WordSetting {
  const char* name;
  std::vector<Word> words;
  std::string_view expected;
  std::string_view fallback;
  // Must do what `fallback` tells the user; the two are separate entries, so change them together.
  void (*on_unknown)(Settings& settings);
};

const std::vector<WordSetting>& WordSettings() {
  // Built on the first call and kept from then on. The lambdas capture nothing, which is what lets
  // them convert to plain function pointers.
  static const std::vector<WordSetting> kTable = {
      {"KESTRILON_BLINK",
       {{"software", [](Settings& s, std::string_view) { s.blink = BlinkSetting::kSoftware; }},
        {"terminal", [](Settings& s, std::string_view) { s.blink = BlinkSetting::kTerminal; }},
        {"off", [](Settings& s, std::string_view) { s.blink = BlinkSetting::kOff; }}},
       "software, terminal or off",
       "the highlight blinked in software",
       [](Settings& s) { s.blink = BlinkSetting::kSoftware; }},
      {"KESTRILON_MOUSE",
       {{"on", [](Settings& s, std::string_view) { s.mouse = true; }},
        {"off", [](Settings& s, std::string_view) { s.mouse = false; }}},
       "on or off",
       "the mouse was on",
       [](Settings& s) { s.mouse = true; }},
      {"KESTRILON_SOUND",
       {{"auto", [](Settings& s, std::string_view value) { s.sound = value; }},
        {"off", [](Settings& s, std::string_view value) { s.sound = value; }},
        {"wav:", [](Settings& s, std::string_view value) { s.sound = value; }}},
       "auto, off or wav:FILE",
       "the run was silent",
       [](Settings& s) { s.sound = "off"; }},
  };
  return kTable;
}

bool Matches(const Word& word, std::string_view value) {
  // "wav:" alone is refused, as nothing follows the prefix. Case counts here and below: "Off" is
  // an unknown word.
  if (word.text.ends_with(':')) return value.size() > word.text.size() && value.starts_with(word.text);
  return value == word.text;
}

void ReadWordSetting(const WordSetting& setting, std::string_view value, Settings& settings) {
  for (const Word& word : setting.words) {
    if (Matches(word, value)) {
      word.apply(settings, value);
      return;
    }
  }
  setting.on_unknown(settings);
  settings.warnings.push_back(std::string(setting.name) + "=" + ShownSettingValue(value) + " is not " +
                              std::string(setting.expected) + "; " + std::string(setting.fallback));
}

// The value as milliseconds, or -1 when it is not digits alone or too long
// a wait ("abc", "-5", "10ms", " 7").
int ParseMilliseconds(std::string_view value) {
  if (value.empty()) return -1;
  int result = 0;
  for (const char digit : value) {
    if (digit < '0' || digit > '9') return -1;
    result = result * 10 + (digit - '0');
    // Checked after every digit, so `result` is at most 10,000 before the next multiplication and
    // the int cannot overflow, however long the value is.
    if (result > kLongestEscapeDelayMs) return -1;
  }
  return result;
}

}  // namespace

Settings ReadSettings(const EnvironmentLookup& lookup) {
  const auto value_of = [&](const char* name) {
    const char* value = lookup(name);
    // A string_view must not be built from a null pointer, so an unset variable becomes an empty
    // value here.
    return std::string_view(value != nullptr ? value : "");
  };
  Settings settings;
  for (const WordSetting& setting : WordSettings()) {
    const std::string_view value = value_of(setting.name);
    if (!value.empty()) ReadWordSetting(setting, value, settings);
  }
  const bool remote = !value_of("SSH_CONNECTION").empty() || !value_of("SSH_TTY").empty();
  const int chosen_delay = ParseMilliseconds(value_of("ESCDELAY"));
  // Zero is a valid choice, hence >= 0. An ESCDELAY that is unset or refused gives -1, and then
  // the default depends on whether either SSH variable is set.
  settings.escape_delay_ms = chosen_delay >= 0 ? chosen_delay : remote ? kRemoteEscapeDelayMs : kLocalEscapeDelayMs;
  // Any value that is not empty turns colour off, even "0".
  settings.colour = value_of("NO_COLOR").empty();
  return settings;
}

Settings SettingsFromEnvironment() {
  return ReadSettings([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace kestrilon
