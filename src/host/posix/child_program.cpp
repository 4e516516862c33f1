/*
 * Starts another program with posix_spawnp, waits for it and folds its end into one int; two small
 * lookups tell whether a program can be found and where this one lives. RunChildProgram builds the
 * argument array and the spawn attributes, ignores the interrupt and quit signals in this process,
 * then spawns and waits. Its two guards put the old signal actions back on every return after
 * that, failures included. ProgramOnPath asks Executable about one PATH folder after another.
 */
#include "host/posix/child_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace kestrilon {
namespace {

// Ignores a signal until destroyed, then puts the old action back.
class SignalIgnored {
 public:
  explicit SignalIgnored(int signal_number) : signal_number_(signal_number) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(signal_number_, &ignore, &old_);
  }
  ~SignalIgnored() { sigaction(signal_number_, &old_, nullptr); }
  SignalIgnored(const SignalIgnored&) = delete;
  SignalIgnored& operator=(const SignalIgnored&) = delete;

 private:
  int signal_number_;
  struct sigaction old_ {};
};

bool Executable(const std::string& path) {
  // A folder usually has execute permission too, so access() alone would accept it; stat follows
  // symbolic links, so a link to a program counts.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

int RunChildProgram(const std::vector<std::string>& words, std::string& why_not) {
  if (words.empty()) {
    why_not = "no program to run";
    return -1;
  }
  std::vector<char*> argv;
  // The array points into `words`, which must stay unchanged until the spawn call returns.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  // The child gets every signal's default action back (this program
  // ignores SIGPIPE and SIGXFSZ, and an ignored signal stays ignored
  // across exec) and an empty signal mask.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigfillset(&defaults);
  // The actions of SIGKILL and SIGSTOP cannot be set, so they are kept out of the set.
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // Ignored before the spawn, so that a Ctrl+C just after the child starts does not end this
  // process.
  const SignalIgnored interrupt(SIGINT);
  const SignalIgnored quit(SIGQUIT);
  pid_t child = 0;
  const int failure = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (failure != 0) {
    why_not = "cannot run " + words[0] + ": " + std::strerror(failure);
    return -1;
  }
  int status = 0;
  // A signal handled here can interrupt the wait while the child still runs; the wait is then
  // repeated.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      why_not = "cannot wait for " + words[0] + ": " + std::strerror(errno);
      return -1;
    }
  }
  // SIGTERM, number 15, gives 143, the way shells report it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

bool ProgramOnPath(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return Executable(name);
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // An empty entry is the current folder.
    if (Executable((folder.empty() ? std::string(".") : std::string(folder)) + "/" + name)) return true;
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

std::string ExecutablePath() {
  std::error_code failed;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string() : path.string();
}

}  // namespace kestrilon
