// The one place where trapped key presses are delivered. Every service call
// and every pass of a counting loop begins with step(); the program's key
// event delivery implements it, so the services never depend on the program
// that uses them.
#pragma once

namespace kestrilon {

class StepHook {
 public:
  virtual ~StepHook() = default;
  virtual void step() = 0;
  // Whether a trapped press is waiting that step() would deliver now; a wait
  // must not block while one is.
  virtual bool event_deliverable() const = 0;
};

}  // namespace kestrilon
