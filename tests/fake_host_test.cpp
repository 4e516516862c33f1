// The fake host's budgets: the loops a faulty program could run for ever
// (stepping without end, sleeping without end, waiting on a deadline already
// past) end in BudgetExceeded, so the test that drives them fails instead of
// hanging; work within the budgets is left alone.
#include <gtest/gtest.h>

#include <functional>

#include "fake_host.h"

namespace kestrilon::testing {
namespace {

// Runs `once` until the host throws, at most `limit` times; returns how often
// it ran, or -1 when it never threw.
long RunsUntilBudgetExceeded(const std::function<void()>& once, long limit) {
  for (long runs = 1; runs <= limit; ++runs) {
    try {
      once();
    } catch (const BudgetExceeded&) {
      return runs;
    }
  }
  return -1;
}

TEST(FakeHostBudget, EndlessLoopsEndAtTheirBudget) {
  FakeHost host;
  host.step_budget = 500;
  host.clock_budget = 10'000'000;
  host.stalled_wait_budget = 20;
  KeyArrivals keys;
  EXPECT_EQ(RunsUntilBudgetExceeded([&] { host.collect_keys(keys); }, 10'000), 501) << "stepping";

  FakeHost sleeper;
  sleeper.clock_budget = 10'000'000;
  EXPECT_EQ(RunsUntilBudgetExceeded([&] { sleeper.sleep_until(sleeper.now() + 1'000'000); }, 10'000), 11)
      << "sleeping a second at a time past ten seconds";

  FakeHost waiter;
  waiter.stalled_wait_budget = 20;
  EXPECT_EQ(RunsUntilBudgetExceeded([&] { waiter.wait_for_key(waiter.now()); }, 10'000), 21)
      << "waiting on a deadline that has come";
}

TEST(FakeHostBudget, AWaitThatTakesTimeOrGivesAKeyIsNoStall) {
  FakeHost host;
  host.stalled_wait_budget = 20;
  // Rounds of as many stalled waits as the budget allows, each round ended
  // by a wait that moves the clock or one that gives a key.
  for (int round = 0; round < 4; ++round) {
    for (int wait = 0; wait < 20; ++wait) EXPECT_NO_THROW(host.wait_for_key(host.now())) << round << " " << wait;
    if (round % 2 == 0) {
      EXPECT_NO_THROW(host.wait_for_key(host.now() + 100)) << round;
    } else {
      host.press_when_idle(kKeyDown);
      EXPECT_NO_THROW(host.wait_for_key(host.now())) << round;
      KeyArrivals keys;
      host.collect_keys(keys);
      EXPECT_EQ(keys.size(), 1u) << round;
    }
  }
  EXPECT_THROW(for (int wait = 0; wait <= 20; ++wait) host.wait_for_key(host.now()), BudgetExceeded);
}

}  // namespace
}  // namespace kestrilon::testing
