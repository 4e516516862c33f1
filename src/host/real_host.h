// The real machine, put together from its parts: the terminal, a speaker,
// the files and the steady clock.
#pragma once

#include "host/steady_clock.h"
#include "platform/host.h"

namespace kestrilon {

class RealHost : public Host {
 public:
  RealHost(Terminal& terminal, Speaker& speaker, Files& files)
      : terminal_(terminal), speaker_(speaker), files_(files) {}
  Terminal& terminal() override { return terminal_; }
  Speaker& speaker() override { return speaker_; }
  Files& files() override { return files_; }
  Micros now() override { return SteadyNow(); }
  // The calling script of this platform: X.BAT under cmd.exe on Windows,
  // shell/kestrilon.sh elsewhere.
  CommandShell command_shell() const override {
#if defined(_WIN32)
    return CommandShell::kCmd;
#else
    return CommandShell::kPosix;
#endif
  }

 private:
  Terminal& terminal_;
  Speaker& speaker_;
  Files& files_;
};

}  // namespace kestrilon
