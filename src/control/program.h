// The program: start-up, the key loop, the wait for a key, the restart, and
// the delivery of trapped key presses between the steps of its work.
//
// Hand-overs that never return are modelled as they behave: the key loop
// returns the exit status of a launch or quit; Restart throws RestartSignal,
// which unwinds everything in progress to Run(), where the state is reset
// and start-up runs again; a failing service throws FatalError, which Run()
// turns into the fatal error report.
#pragma once

#include "platform/host.h"
#include "screen/machine.h"
#include "screen/step_hook.h"

namespace kestrilon {

inline constexpr long kIdleLimitPolls = 1'600'000;
// One poll of the key loop stands for this much time; while nothing is
// typed the loop sleeps and counts the elapsed paces as polls.
inline constexpr Micros kPollPaceMicros = 100;

class Program : public StepHook {
 public:
  explicit Program(Host& host);

  // Runs until a launch or quit ends the program, or the fatal error report
  // does. Returns the exit status.
  int Run();

  void step() override;
  bool event_deliverable() const override;

  Machine& machine() { return machine_; }

 private:
  struct RestartSignal {};

  void StartUp();
  void LoadMenuFile();
  int KeyLoop();
  // After an empty poll: sleeps until a key arrives (or the idle limit is
  // due) and counts the elapsed paces as polls.
  void IdleWait();
  [[noreturn]] void WaitAnyKey();
  [[noreturn]] void Restart();
  void BindHandlers();

  bool Deliverable(KeyEvent event) const;
  void Deliver(KeyEvent event);

  Machine machine_;
};

}  // namespace kestrilon
