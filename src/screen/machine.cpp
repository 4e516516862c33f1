#include "screen/machine.h"

namespace kestrilon {

Machine::Machine(Host& host_, StepHook& hook_) : host(host_), hook(hook_) {
  host.terminal().attach(screen);
}

}  // namespace kestrilon
