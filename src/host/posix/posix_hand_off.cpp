/*
 * Checks where a batch of bytes is to go, then writes all of it there. ToDescriptor accepts an
 * already open descriptor by number and ToFile opens an existing private file; both return null
 * with the reason in why_not when the target does not pass. Deliver on the resulting object writes
 * until nothing is left or an error ends it. Only a descriptor that ToFile opened is closed with
 * the object; one passed by number stays open for its owner.
 */
#include "host/common/hand_off.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/posix/posix_files.h"

namespace kestrilon {
namespace {

// Waits until a descriptor opened without blocking can take more bytes.
bool WaitWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    // With no time limit this returns only on an event. An error or hang-up on the descriptor
    // counts as one too, and the next write then reports it.
    if (poll(&entry, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

HandOff::HandOff(int fd, bool is_file, std::string description)
    : fd_(fd), is_file_(is_file), description_(std::move(description)) {}

HandOff::~HandOff() {
  if (is_file_) close(fd_);
}

std::unique_ptr<HandOff> HandOff::ToDescriptor(std::string_view number, std::string& why_not) {
  int fd = -1;
  if (!ParseHandOffDescriptor(number, fd)) {
    why_not = "--hand-off-fd takes a descriptor number, not '" + std::string(number) + "'";
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  // F_GETFL fails for a number that is not open, so one call covers both cases. The mask is needed
  // because O_RDONLY is zero and cannot be tested as a bit.
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    why_not = "--hand-off-fd " + std::to_string(fd) + ": not a descriptor open for writing";
    return nullptr;
  }
  return std::unique_ptr<HandOff>(new HandOff(fd, false, "descriptor " + std::to_string(fd)));
}

std::unique_ptr<HandOff> HandOff::ToFile(const std::string& path, std::string& why_not) {
  // Never created here, never followed through a link, and opened without
  // blocking, so that a FIFO planted at the name cannot hold the program.
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why_not = "--hand-off-file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  const char* fault = nullptr;
  // The checks look at the open descriptor, not the path, so they hold for the very file that will
  // be written even if the name changes meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    fault = "not a regular file";
  } else if (info.st_uid != geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || info.st_nlink != 1) {
    fault = "not a private file of this user (mode 0600, one link)";
  }
  if (fault != nullptr) {
    close(fd);
    why_not = "--hand-off-file " + path + ": " + fault;
    return nullptr;
  }
  // Not blocking mattered only for the open; from here on writes to the file may wait.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<HandOff>(new HandOff(fd, true, "file " + path));
}

int HandOff::Deliver(std::string_view bytes, std::string& why_not) {
  const auto Failed = [&](int errno_value) {
    why_not = "cannot hand the batch file off to " + description_ + ": " + std::strerror(errno_value);
    return PosixFiles::ErrorNumberFor(errno_value, true);
  };
  // Emptying and rewinding keeps the tail of a longer earlier content out of a shorter new one. A
  // descriptor passed by number is written from wherever it stands, as it may be a pipe.
  if (is_file_ && (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)) return Failed(errno);
  while (!bytes.empty()) {
    const ssize_t put = write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      // A descriptor from outside may be in non-blocking mode, so a full pipe means waiting, not
      // failure. If the wait fails, errno is the one poll left.
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitWritable(fd_)) continue;
      return Failed(errno);
    }
    // A write may take only a part: when 4 of 10 bytes went out, the next round offers the other
    // 6.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

}  // namespace kestrilon
