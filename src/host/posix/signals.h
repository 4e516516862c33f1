// Signals for the terminal host, process-wide.
//
// Every signal whose default action ends the process without a core dump
// (SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM, the real-time signals ...),
// SIGQUIT, SIGWINCH and SIGCONT only write their number to a self-pipe; the
// host watches the pipe's read end in the same poll() as the terminal, so a
// signal wakes a wait at once and is acted on in ordinary code, never inside
// the handler.
//
// Crash signals, those whose default dumps core (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU), put the terminal back before
// the process dies: the handler writes restore sequences prepared in advance
// and the saved terminal modes, using only async-signal-safe calls, then
// re-raises the signal with its default action.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace kestrilon {

// Creates the pipe and installs the handlers. A signal that was ignored when
// the program started (SIGHUP under nohup, SIGINT and SIGQUIT in a
// background job) stays ignored. False with a reason when the pipe cannot be
// made.
bool InstallSignalHandlers(std::string& why_not);

// Puts the previous handlers back and closes the pipe.
void RemoveSignalHandlers();

// The read end of the self-pipe, or -1.
int SignalPipeFd();

struct ArrivedSignals {
  bool resized = false;
  bool continued = false;  // SIGCONT: the process was stopped and goes on
  int termination = 0;  // the number of the termination signal that came, or 0
};

// Empties the pipe. Never blocks.
ArrivedSignals TakeArrivedSignals();

// What a crash handler writes to `fd` (at most 255 bytes are kept) and the
// terminal modes it sets on `fd`. Until disarmed.
void ArmCrashRestore(int fd, std::string_view sequences, const struct termios& modes);
void DisarmCrashRestore();

}  // namespace kestrilon
