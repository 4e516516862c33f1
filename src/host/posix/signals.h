// Signals for the terminal host, process-wide.
//
// Every signal whose default action ends the process without a core dump
// (SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM, the real-time signals ...),
// SIGQUIT, SIGWINCH and SIGCONT only write their number to a self-pipe; the
// host watches the pipe's read end in the same poll() as the terminal, so a
// signal wakes a wait at once and is acted on in ordinary code, never inside
// the handler.
//
// Job-control stops (SIGTSTP, SIGTTIN, SIGTTOU) come through the pipe while
// the process is in the foreground of its terminal (SetJobTerminal), so the
// host restores the terminal and then stops (StopProcess); in the
// background the handler stops the process at once, touching nothing.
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
  int stop = 0;  // the first of SIGTSTP, SIGTTIN or SIGTTOU that came, or 0
  int termination = 0;  // the number of the termination signal that came, or 0
};

// Empties the pipe. Never blocks.
ArrivedSignals TakeArrivedSignals();

// The terminal whose foreground process group the stop handler checks.
void SetJobTerminal(int fd);

// Whether this process's group is the foreground of `fd` (also true when
// `fd` is not a controlling terminal).
bool InForeground(int fd);

// Stops the process and its process group as `signal_number` (a stop
// signal) does by default; returns once the process is continued.
void StopProcess(int signal_number);

// What a crash handler writes to `fd` (at most 255 bytes are kept) and the
// terminal modes it sets on `fd`. Until disarmed.
void ArmCrashRestore(int fd, std::string_view sequences, const struct termios& modes);
void DisarmCrashRestore();

}  // namespace kestrilon
