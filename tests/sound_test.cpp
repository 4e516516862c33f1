// The tone timeline: each tone waits for the one before it, durations in
// steps of 1/32 tick, too short plays nothing, 0 silences.
#include <gtest/gtest.h>

#include "machine_fixture.h"

namespace kestrilon::testing {
namespace {

using Sound = MachineTest;

constexpr Micros kStep = 1717;   // 1/32 of a tick of 1/18.2 s, rounded
constexpr Micros kTick = 54945;  // 32 such steps

TEST_F(Sound, ATonesLengthIsWholeStepsOfAThirtySecondTick) {
  const struct {
    double ticks;
    Micros length;  // 0: nothing plays
  } kCases[] = {{0.05, kStep}, {1, kTick}, {0.5, 16 * kStep + 1}, {0.03, 0}, {1.0 / 32, kStep}};
  for (const auto& c : kCases) {
    host.tones.clear();
    m.PlayTone(440, c.ticks);
    if (c.length == 0) {
      EXPECT_TRUE(host.tones.empty()) << c.ticks;
    } else {
      ASSERT_EQ(host.tones.size(), 1u) << c.ticks;
      EXPECT_NEAR(host.tones[0].length, c.length, 1) << c.ticks;
    }
  }
}

TEST_F(Sound, EachToneWaitsForTheOneBeforeAndReturnsWhileItSounds) {
  const Micros start = host.now();
  m.PlayTone(854, 1);
  EXPECT_EQ(host.now(), start);  // returned at once
  m.PlayTone(1854, 1);
  ASSERT_EQ(host.tones.size(), 2u);
  EXPECT_EQ(host.tones[1].start, host.tones[0].start + host.tones[0].length);
  EXPECT_EQ(host.now(), host.tones[1].start);  // the second one is still sounding
}

TEST_F(Sound, AZeroDurationSilencesAtOnce) {
  m.PlayTone(854, 10);
  const Micros before = host.now();
  m.PlayTone(854, 0);
  EXPECT_EQ(host.silences, 1);
  EXPECT_EQ(host.now(), before);
  m.PlayTone(300, 1);  // nothing is left to wait for
  EXPECT_EQ(host.tones.back().start, before);
}

TEST_F(Sound, PlayChirpIsThreeRisingTicks) {
  m.PlayChirp();
  ASSERT_EQ(host.tones.size(), 3u);
  const double expected[] = {300, 425, 550};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(host.tones[i].frequency_hz, expected[i]);
    EXPECT_NEAR(host.tones[i].length, kTick, 1);
  }
  // It returns once the third tone has started.
  EXPECT_EQ(host.now(), host.tones[2].start);
}

TEST_F(Sound, AToneWaitHoldsTrappedPressesUntilItIsOver) {
  m.PlayTone(854, 1);
  const long steps_before = hook.steps;
  m.PlayTone(854, 1);  // waits a tick: one step, at its beginning, none during the wait
  EXPECT_EQ(hook.steps - steps_before, 1);
}

}  // namespace
}  // namespace kestrilon::testing
