// The bounded type-ahead queue: what a paste leaves to act on, and the beep
// of a refused key.
#include <gtest/gtest.h>

#include <algorithm>

#include "program_fixture.h"

namespace kestrilon::testing {
namespace {

constexpr double kStepHz = 1854;
constexpr double kBeepHz = 880;

using TypeAhead = ProgramTest;

TEST_F(TypeAhead, EscAfterALongPasteActsWithinTwoSeconds) {
  // 60 entries, none beginning with X: every pasted x walks the highlight
  // through all of them, tone by tone.
  Menu(NumberedMenu(60));
  host.press_when_idle(std::vector<Key>(20'000, Key::Char('x')));
  Micros esc_at = -1;
  host.on_step = [&](long step) {
    // The first step after the paste was read (its first key is being
    // acted on): Esc now waits behind as many keys as it ever can.
    if (esc_at < 0 && !program.machine().typeahead.empty()) {
      esc_at = host.now();
      host.press_at_step(kKeyEsc, step);
    }
  };
  ASSERT_EQ(Run(), 0);
  ASSERT_GE(esc_at, 0) << "the paste never reached the queue";
  EXPECT_LE(host.now() - esc_at, 2'000'000);
  // Exactly 15 keys were acted on: each a walk of 59 steps, one tone on the
  // last entry and a second tone at each of the four column changes.
  EXPECT_EQ(Tones(kStepHz), 15 * (59 + 1 + 4));
  // 19,985 keys refused, one beep: the others came while it sounded.
  ASSERT_EQ(Tones(kBeepHz), 1);
  const auto beep = std::find_if(host.tones.begin(), host.tones.end(),
                                 [](const ToneRecord& tone) { return tone.frequency_hz == kBeepHz; });
  ASSERT_NE(std::next(beep), host.tones.end());
  // The tone after it waits for it to end: the beep is heard whole.
  EXPECT_GE(std::next(beep)->start, beep->start + beep->length);
  EXPECT_GT(beep->length, 0);
}

TEST_F(TypeAhead, ARefusedKeyBeepsUnlessTheBeepSounds) {
  // The queue fills and refuses a key: a beep. Keys refused while it
  // sounds, or after it but before a key is read from the queue: no more
  // (the rest of a paste). A key refused after the next key was read: a
  // beep again, which cuts short the step tone that sounds.
  Menu(NumberedMenu(60));
  host.press_when_idle(std::vector<Key>(20, Key::Char('x')));
  Micros beep_ended = -1;
  bool later_sent = false;
  host.on_step = [&](long step) {
    if (beep_ended < 0 && Tones(kBeepHz) == 1) {
      beep_ended = host.tones.back().start + host.tones.back().length;
      // Pressed during the beep; taken at the next step, after it.
      for (int i = 0; i < 5; ++i) host.press_at(Key::Char('x'), beep_ended - 1000 + i);
    }
    if (!later_sent && Tones(kStepHz) == 100) {
      later_sent = true;
      for (int i = 0; i < 5; ++i) host.press_at_step(Key::Char('x'), step);
    }
  };
  host.press_at(kKeyEsc, 60'000'000);
  ASSERT_EQ(Run(), 0);
  ASSERT_TRUE(later_sent);
  EXPECT_EQ(Tones(kBeepHz), 2);
  // 15 keys acted on, and of each later batch the one that found room
  // after a key was read.
  EXPECT_EQ(Tones(kStepHz), 17 * (59 + 1 + 4));
}

}  // namespace
}  // namespace kestrilon::testing
