#include "control/program.h"

#include "launch/launch.h"
#include "screen/fatal_error_report.h"

namespace kestrilon {

Program::Program(Host& host) : machine_(host, *this) {}

int Program::Run() {
  for (;;) {
    try {
      StartUp();
      return KeyLoop();
    } catch (const RestartSignal&) {
      // Everything in progress has been unwound; the open batch file, if
      // any, was discarded on the way. Silence, close, forget, start again.
      machine_.StopTone();
      machine_.state = ProgramState{};
    } catch (const FatalError& failure) {
      return FatalErrorReport(machine_, failure);
    } catch (const BreakSignal&) {
      return BreakReport(machine_);
    }
  }
}

void Program::Restart() {
  throw RestartSignal{};
}

}  // namespace kestrilon
