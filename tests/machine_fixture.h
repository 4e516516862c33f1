// A Machine on the fake host with a step hook that only counts steps and
// collects keys, for testing the services on their own.
#pragma once

#include <gtest/gtest.h>

#include "fake_host.h"
#include "screen/machine.h"

namespace kestrilon::testing {

class CountingHook : public StepHook {
 public:
  void step() override {
    ++steps;
    if (machine) machine->CollectKeys();
  }
  bool event_deliverable() const override { return false; }
  long steps = 0;
  Machine* machine = nullptr;
};

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() : m(host, hook) { hook.machine = &m; }

  const Cell& cell(int row, int col) const { return m.screen.at(row, col); }
  std::string row_text(int row, int from = 1, int to = 80) const { return m.screen.row_text(row, from, to); }

  FakeHost host;
  CountingHook hook;
  Machine m;
};

}  // namespace kestrilon::testing
