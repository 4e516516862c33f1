// Long runs at full speed: random arrows, letters, other keys and F1 pressed
// at random steps against random menus. The program must never fail, and
// whenever the menu is at rest the selection and its highlight must agree.
#include <gtest/gtest.h>

#include <random>

#include "program_fixture.h"

namespace kestrilon::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKeysPerSeed = 2'000;  // the sanitizer build is many times slower
#else
constexpr int kKeysPerSeed = 10'000;
#endif

struct EndOfRun {};

std::vector<std::string> RandomMenu(std::mt19937& random) {
  std::vector<std::string> lines(std::uniform_int_distribution<int>(0, 60)(random));
  for (auto& line : lines) {
    if (random() % 8 == 0) continue;  // an empty title
    const int length = std::uniform_int_distribution<int>(1, 16)(random);
    for (int i = 0; i < length; ++i) line += static_cast<char>("ABCDEabcde -XY"[random() % 14]);
    line += ",echo " + std::to_string(random() % 100);
  }
  return lines;
}

Key RandomKey(std::mt19937& random) {
  static constexpr Key kArrows[] = {kKeyDown, kKeyUp, kKeyLeft, kKeyRight};
  // F1 is rare: each one costs a whole restart, and at full speed the next
  // one would come before the menu is back.
  if (random() % 300 == 0) return kKeyF1;
  switch (random() % 10) {
    case 0:
    case 1: return Key::Extended(static_cast<std::uint8_t>(60 + random() % 9));  // F2 to F10
    case 2: case 3: case 4: case 5: return kArrows[random() % 4];
    default: return Key::Char(static_cast<std::uint8_t>("ABCDEabcde -x\b\t"[random() % 15]));
  }
}

class LongRun : public ProgramTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(LongRun, RandomKeysAtFullSpeedKeepTheSelectionWhole) {
  std::mt19937 random(GetParam());
  const std::vector<std::string> menu = RandomMenu(random);
  Menu(menu);
  int pressed = 0, checked = 0;
  Micros next_timed_key = 0;
  host.on_step = [&](long step) {
    const ProgramState& s = state();
    const Selection& sel = s.selection;
    ASSERT_LE(program.machine().typeahead.size(), kTypeAheadLimit);
    bool busy = s.events.navigation_holds > 0 || s.events.help_active;
    for (KeyEvent event : kArmOrder) busy |= s.events[event].running;
    // Between the steps of a move the numbers may pass through other values;
    // at rest they always describe one entry and its place.
    if (!busy) {
      ASSERT_FALSE(s.WrapFlag);
      if (sel.SelIndex != 0) {
        ASSERT_GE(sel.SelIndex, 1);
        ASSERT_LE(sel.SelIndex, std::max(1, s.menu.EntryCount));
        ASSERT_EQ(sel.SelRow, TitleRow(sel.SelIndex));
        ASSERT_EQ(sel.SelCol, TitleCol(sel.SelIndex));
      }
    }
    // At rest on the menu screen: exactly the selected entry shows highlighted.
    if (!busy && sel.SelIndex != 0 && screen().at(1, 1).ch == 218 && s.IdlePolls > 0) {
      for (int entry = 1; entry <= s.menu.EntryCount; ++entry) {
        if (s.menu.Title(entry).empty()) continue;
        ASSERT_EQ(Highlighted(entry), entry == sel.SelIndex) << "entry " << entry << " selected " << sel.SelIndex;
      }
      ++checked;
    }
    if (pressed == kKeysPerSeed) throw EndOfRun{};
    if (random() % 24 == 0) {
      host.press_at_step(RandomKey(random), step);
      ++pressed;
    }
    // A key somewhat later too, so that a wait for a key always ends.
    if (host.now() >= next_timed_key) {
      next_timed_key = host.now() + 20'000;
      host.press_at(RandomKey(random), next_timed_key);
      ++pressed;
    }
  };
  EXPECT_THROW(program.Run(), EndOfRun);
  EXPECT_GT(checked, 0) << menu.size() << " entries";
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongRun, ::testing::Range(1u, 11u));

}  // namespace
}  // namespace kestrilon::testing
