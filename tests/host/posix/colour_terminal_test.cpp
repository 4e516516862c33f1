#include "host/posix/colour_terminal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kestrilon {
namespace {

// The descriptions of a machine with ncurses-term installed, and their
// colour counts.
const std::map<std::string, int> kDescriptions = {
    {"xterm", 8},           {"xterm-color", 8},     {"xterm-16color", 16},  {"xterm-256color", 256},
    {"mlterm", 8},          {"mlterm-256color", 256}, {"rxvt", 8},          {"rxvt-16color", 16},
    {"screen", 8},          {"screen-256color", 256}, {"linux", 8},         {"vt100", -1},
    {"xterm-direct", 16777216},
};

int ColoursOf(const std::string& name) {
  const auto it = kDescriptions.find(name);
  return it == kDescriptions.end() ? -1 : it->second;
}

TEST(ColourTerminal, TheFamilysRicherDescriptionWhenTheTerminalAnnouncesItself) {
  struct Case {
    const char* term;
    const char* variable;  // set to "1", or nullptr for none
    const char* expected;
  };
  const Case cases[] = {
      // Announced: the same family with the most colours.
      {"xterm", "XTERM_VERSION", "xterm-256color"},
      {"xterm", "VTE_VERSION", "xterm-256color"},
      {"xterm", "KONSOLE_VERSION", "xterm-256color"},
      {"xterm", "COLORTERM", "xterm-256color"},
      {"xterm", "KITTY_WINDOW_ID", "xterm-256color"},
      {"xterm-color", "XTERM_VERSION", "xterm-256color"},
      {"mlterm", "MLTERM", "mlterm-256color"},
      {"rxvt", "COLORTERM", "rxvt-16color"},  // no rxvt-256color here: the 16-colour one
      {"screen", "STY", "screen-256color"},
      {"screen", "TMUX", "screen-256color"},
      // Not announced: TERM as it is, bright colours bold.
      {"xterm", nullptr, "xterm"},
      {"mlterm", nullptr, "mlterm"},
      {"screen", "SOMETHING_ELSE", "screen"},
      // Announced, but no richer description of the family on the machine.
      {"linux", "COLORTERM", "linux"},
      {"vt100", "XTERM_VERSION", "vt100"},
      // Already 16 colours or more: never changed.
      {"xterm-16color", "XTERM_VERSION", "xterm-16color"},
      {"xterm-256color", "XTERM_VERSION", "xterm-256color"},
      {"xterm-direct", "COLORTERM", "xterm-direct"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " with " + (c.variable ? c.variable : "nothing"));
    const auto environment = [&](const char* name) -> const char* {
      return c.variable != nullptr && std::string(name) == c.variable ? "1" : nullptr;
    };
    EXPECT_EQ(DescriptionForColours(c.term, ColoursOf(c.term), environment, ColoursOf), c.expected);
  }
}

TEST(ColourTerminal, AnEmptyAnnouncementIsNone) {
  const auto environment = [](const char* name) -> const char* {
    return std::string(name) == "XTERM_VERSION" ? "" : nullptr;
  };
  EXPECT_EQ(DescriptionForColours("xterm", 8, environment, ColoursOf), "xterm");
}

TEST(ColourTerminal, EveryAnnouncementCounts) {
  for (const char* variable : ColourAnnouncements()) {
    SCOPED_TRACE(variable);
    const auto environment = [&](const char* name) -> const char* {
      return std::string(name) == variable ? "x" : nullptr;
    };
    EXPECT_EQ(DescriptionForColours("xterm", 8, environment, ColoursOf), "xterm-256color");
  }
}

}  // namespace
}  // namespace kestrilon
