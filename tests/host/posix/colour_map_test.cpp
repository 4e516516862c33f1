#include "host/posix/colour_map.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace kestrilon {
namespace {

TEST(ColourMap, PcColoursOnCursesColours) {
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColour(pc), expected[pc]) << "PC colour " << pc;
}

TEST(ColourMap, ModeFollowsWhatTheTerminalHas) {
  struct Case {
    bool has_colours;
    int colours;
    int pairs;
    ColourMode mode;
  };
  const Case cases[] = {
      {true, 256, 65536, ColourMode::k16}, {true, 16, 256, ColourMode::k16}, {true, 16, 64, ColourMode::k8},
      {true, 8, 64, ColourMode::k8},       {true, 8, 32, ColourMode::kNone}, {false, 0, 0, ColourMode::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourMode(c.has_colours, c.colours, c.pairs), c.mode) << c.colours << " colours, " << c.pairs;
  }
}

// The pairs a mode defines, by number.
std::map<short, std::pair<short, short>> Pairs(ColourMode mode, bool bright_backgrounds = false) {
  std::map<short, std::pair<short, short>> pairs;
  ForEachPair(
      mode,
      [&](short pair, short fg, short bg) {
        EXPECT_TRUE(pairs.emplace(pair, std::make_pair(fg, bg)).second) << "pair " << pair << " defined twice";
      },
      bright_backgrounds);
  return pairs;
}

TEST(ColourMap, SixteenColoursUseOnePairPerCombination) {
  const auto pairs = Pairs(ColourMode::k16);
  EXPECT_EQ(pairs.size(), 128u);
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const CursesLook look = LookFor(ColourMode::k16, fg, bg, false);
      ASSERT_TRUE(look.pair >= 1 && look.pair <= 128) << fg << " on " << bg;
      EXPECT_EQ(pairs.at(look.pair), std::make_pair(CursesColour(fg), CursesColour(bg))) << fg << " on " << bg;
      EXPECT_FALSE(look.bold || look.reverse) << fg << " on " << bg;
    }
  }
}

TEST(ColourMap, BrightBackgroundsTakePairs129To256) {
  EXPECT_TRUE(ShowsBrightBackgrounds(ColourMode::k16, 257));
  EXPECT_TRUE(ShowsBrightBackgrounds(ColourMode::k16, 65536));
  EXPECT_FALSE(ShowsBrightBackgrounds(ColourMode::k16, 256));
  EXPECT_FALSE(ShowsBrightBackgrounds(ColourMode::k8, 65536));
  EXPECT_FALSE(ShowsBrightBackgrounds(ColourMode::kNone, 65536));
  const auto pairs = Pairs(ColourMode::k16, true);
  EXPECT_EQ(pairs.size(), 256u);
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      const CursesLook look = LookFor(ColourMode::k16, fg, bg, false);
      ASSERT_TRUE(look.pair >= 1 && look.pair <= 256) << fg << " on " << bg;
      EXPECT_EQ(look.pair > 128, bg >= 8) << fg << " on " << bg;
      EXPECT_EQ(pairs.at(look.pair), std::make_pair(CursesColour(fg), CursesColour(bg))) << fg << " on " << bg;
    }
  }
  // Eight colours have no bright backgrounds: asked for, they are dark.
  EXPECT_EQ(Pairs(ColourMode::k8, true).size(), Pairs(ColourMode::k8).size());
  EXPECT_EQ(LookFor(ColourMode::k8, 1, 12, false), LookFor(ColourMode::k8, 1, 4, false));
}

TEST(ColourMap, EightColoursDrawBrightForegroundsBold) {
  const auto pairs = Pairs(ColourMode::k8);
  EXPECT_EQ(pairs.size(), 63u);  // pair 0 is light grey on black
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const CursesLook look = LookFor(ColourMode::k8, fg, bg, false);
      ASSERT_TRUE(look.pair >= 0 && look.pair < 64) << fg << " on " << bg;
      const auto colours = look.pair == 0 ? std::make_pair(short{7}, short{0}) : pairs.at(look.pair);
      EXPECT_EQ(colours, std::make_pair(CursesColour(fg & 7), CursesColour(bg))) << fg << " on " << bg;
      EXPECT_EQ(look.bold, fg >= 8) << fg << " on " << bg;
    }
  }
}

TEST(ColourMap, WithoutColoursBackgroundsAreReversed) {
  EXPECT_EQ(LookFor(ColourMode::kNone, 7, 0, false), (CursesLook{0, false, false, false}));
  EXPECT_EQ(LookFor(ColourMode::kNone, 15, 0, false), (CursesLook{0, true, false, false}));
  // Dark grey, the first bright colour, is bold on black; on light grey
  // (a button's right edge) the reversed cell is not.
  EXPECT_EQ(LookFor(ColourMode::kNone, 8, 0, false), (CursesLook{0, true, false, false}));
  EXPECT_EQ(LookFor(ColourMode::kNone, 8, 7, false), (CursesLook{0, false, true, false}));
  EXPECT_EQ(LookFor(ColourMode::kNone, 0, 7, false), (CursesLook{0, false, true, false}));
  EXPECT_EQ(LookFor(ColourMode::kNone, 14, 1, true), (CursesLook{0, false, true, true}));
  EXPECT_TRUE(Pairs(ColourMode::kNone).empty());
}

}  // namespace
}  // namespace kestrilon
