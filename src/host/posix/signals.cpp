#include "host/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace kestrilon {
namespace {

// Every signal whose default action ends the process, except those that
// dump core: the run ends through the pipe, the terminal restored, with
// 128 + N. SIGWINCH and SIGCONT come through the pipe too. SIGPIPE and
// SIGXFSZ are ignored for the whole run by main(): a failed write is an
// error like any other.
constexpr int kPipedSignals[] = {
    SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGCONT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Job-control stops: SIGTSTP (kill -TSTP; Ctrl+Z is a key in raw mode),
// and SIGTTIN and SIGTTOU (a read or write of the terminal from the
// background, or sent from outside). In the foreground they come through
// the pipe, so that the host gives the terminal back before the process
// stops; in the background the terminal is the shell's, and the handler
// stops the process at once, as the default action would.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Signals whose default action dumps core: the terminal is put back in the
// handler, then the signal acts as it would have.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU};
constexpr int kSignalCount = 65;

int g_pipe_read = -1;
int g_job_terminal = -1;
int g_pipe_write = -1;
bool g_installed = false;
struct sigaction g_previous[kSignalCount];
bool g_replaced[kSignalCount] = {};

// The crash handler's data. Written only while it is disarmed.
std::atomic<bool> g_crash_armed{false};
int g_crash_fd = -1;
char g_crash_bytes[256];
std::size_t g_crash_length = 0;
struct termios g_crash_modes;

void OnPipedSignal(int signal_number) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  // A full pipe already holds enough to wake the host.
  [[maybe_unused]] const ssize_t written = write(g_pipe_write, &byte, 1);
  errno = saved_errno;
}

// Stops the process with `signal_number`'s default action, from ordinary
// code or a handler (only async-signal-safe calls), and puts the handler
// back once the process goes on. With `whole_group` the signal goes to the
// process group, as a stop typed at the terminal does: a script that runs
// this program stops with it, so its shell sees the job stopped.
void StopNow(int signal_number, bool whole_group) {
  struct sigaction stop;
  std::memset(&stop, 0, sizeof stop);
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours;
  if (sigaction(signal_number, &stop, &ours) != 0) return;
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  // Inside the handler the signal is blocked; the stop must act now.
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &just_this, &before);
  if (!whole_group || kill(0, signal_number) != 0) raise(signal_number);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signal_number, &ours, nullptr);
}

void OnStopSignal(int signal_number) {
  const int saved_errno = errno;
  if (g_job_terminal >= 0 && !InForeground(g_job_terminal)) {
    // The kernel has already signalled the group, for a read or write.
    StopNow(signal_number, false);
  } else {
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] const ssize_t written = write(g_pipe_write, &byte, 1);
  }
  errno = saved_errno;
}

void OnCrashSignal(int signal_number) {
  if (g_crash_armed.exchange(false)) {
    [[maybe_unused]] const ssize_t written = write(g_crash_fd, g_crash_bytes, g_crash_length);
    tcsetattr(g_crash_fd, TCSANOW, &g_crash_modes);
  }
  // SA_RESETHAND has restored the default action, SA_NODEFER lets it act now.
  raise(signal_number);
}

void Replace(int signal_number, void (*handler)(int), int flags, bool keep_ignored) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  struct sigaction previous;
  if (sigaction(signal_number, nullptr, &previous) != 0) return;
  if (keep_ignored && previous.sa_handler == SIG_IGN) return;
  if (sigaction(signal_number, &action, &g_previous[signal_number]) == 0) g_replaced[signal_number] = true;
}

}  // namespace

bool InstallSignalHandlers(std::string& why_not) {
  if (g_installed) return true;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    why_not = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  g_pipe_read = fds[0];
  g_pipe_write = fds[1];
  // A signal ignored when the program started (SIGHUP under nohup) stays
  // ignored; SIGTERM always ends the run.
  for (int signal_number : kPipedSignals) {
    Replace(signal_number, OnPipedSignal, SA_RESTART, signal_number != SIGTERM);
  }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX && signal_number < kSignalCount; ++signal_number) {
    Replace(signal_number, OnPipedSignal, SA_RESTART, true);
  }
#endif
  // A stop ignored when the program started (a shell without job control)
  // stays ignored.
  for (int signal_number : kStopSignals) Replace(signal_number, OnStopSignal, SA_RESTART, true);
  for (int signal_number : kCrashSignals) {
    Replace(signal_number, OnCrashSignal, SA_RESETHAND | SA_NODEFER, false);
  }
  g_installed = true;
  return true;
}

void RemoveSignalHandlers() {
  if (!g_installed) return;
  DisarmCrashRestore();
  for (int signal_number = 0; signal_number < kSignalCount; ++signal_number) {
    if (g_replaced[signal_number]) sigaction(signal_number, &g_previous[signal_number], nullptr);
    g_replaced[signal_number] = false;
  }
  close(g_pipe_read);
  close(g_pipe_write);
  g_pipe_read = g_pipe_write = -1;
  g_job_terminal = -1;
  g_installed = false;
}

int SignalPipeFd() { return g_pipe_read; }

ArrivedSignals TakeArrivedSignals() {
  ArrivedSignals arrived;
  if (g_pipe_read < 0) return arrived;
  unsigned char bytes[64];
  ssize_t count;
  while ((count = read(g_pipe_read, bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      if (bytes[i] == SIGWINCH) {
        arrived.resized = true;
      } else if (bytes[i] == SIGCONT) {
        arrived.continued = true;
      } else if (bytes[i] == SIGTSTP || bytes[i] == SIGTTIN || bytes[i] == SIGTTOU) {
        if (arrived.stop == 0) arrived.stop = bytes[i];
      } else if (arrived.termination == 0) {
        arrived.termination = bytes[i];
      }
    }
  }
  return arrived;
}

void SetJobTerminal(int fd) { g_job_terminal = fd; }

bool InForeground(int fd) {
  // Not a controlling terminal (no job control on it): nothing to wait for.
  const pid_t group = tcgetpgrp(fd);
  return group == -1 || group == getpgrp();
}

void StopProcess(int signal_number) { StopNow(signal_number, true); }

void ArmCrashRestore(int fd, std::string_view sequences, const struct termios& modes) {
  DisarmCrashRestore();
  g_crash_fd = fd;
  g_crash_length = std::min(sequences.size(), sizeof g_crash_bytes - 1);
  std::memcpy(g_crash_bytes, sequences.data(), g_crash_length);
  g_crash_modes = modes;
  g_crash_armed.store(true);
}

void DisarmCrashRestore() { g_crash_armed.store(false); }

}  // namespace kestrilon
