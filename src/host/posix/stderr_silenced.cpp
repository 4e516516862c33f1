/*
 * Redirects descriptor 2 itself, keeping a duplicate for the destructor to put back; when any step
 * fails, saved_fd_ stays -1 and nothing is undone.
 */
#include "host/posix/stderr_silenced.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kestrilon {

StderrSilenced::StderrSilenced() {
  std::fflush(stderr);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) return;
  saved_fd_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_fd_ >= 0 && dup2(null_fd, STDERR_FILENO) < 0) {
    close(saved_fd_);
    saved_fd_ = -1;
  }
  close(null_fd);
}

StderrSilenced::~StderrSilenced() {
  if (saved_fd_ < 0) return;
  // Text buffered while silenced must drain into /dev/null before the descriptor returns.
  std::fflush(stderr);
  dup2(saved_fd_, STDERR_FILENO);
  close(saved_fd_);
}

}  // namespace kestrilon
