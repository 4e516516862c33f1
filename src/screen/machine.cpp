#include "screen/machine.h"

namespace kestrilon {

Machine::Machine(Host& host_in, StepHook& hook) : host(host_in), hook_(hook) {
  host.terminal().attach(screen_);
}

}  // namespace kestrilon
