#include "host/posix/output_detour.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace kestrilon {
namespace {

// More than any update writes: a full repaint of the screen is about 20 KB.
constexpr rlim_t kLargestUpdateBytes = 1 << 20;

}  // namespace

OutputDetour::OutputDetour(int fd) : fd_(fd) {
  if (fd_ < 0) return;
  // A file size limit (ulimit -f) holds for the memory file too, and a
  // write past it would lose the update: under a limit an update might
  // reach, updates go straight to the terminal.
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kLargestUpdateBytes) {
    return;
  }
  terminal_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  memory_ = memfd_create("kestrilon-update", MFD_CLOEXEC);
}

OutputDetour::~OutputDetour() {
  if (memory_ >= 0) close(memory_);
  if (terminal_ >= 0) close(terminal_);
}

bool OutputDetour::begin() {
  if (!available()) return false;
  return dup3(memory_, fd_, O_CLOEXEC) >= 0;
}

void OutputDetour::end(std::string& caught) {
  // Back to the terminal first: whatever happens to the memory file, the
  // descriptor must not stay detoured.
  while (dup3(terminal_, fd_, O_CLOEXEC) < 0 && errno == EINTR) {
  }
  const off_t size = lseek(memory_, 0, SEEK_CUR);
  if (size > 0) {
    const std::size_t start = caught.size();
    caught.resize(start + static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(size)) {
      const ssize_t got =
          pread(memory_, caught.data() + start + done, static_cast<std::size_t>(size) - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    caught.resize(start + done);
  }
  if (ftruncate(memory_, 0) != 0 || lseek(memory_, 0, SEEK_SET) != 0) {
    // A file that cannot be emptied is not used again.
    close(memory_);
    memory_ = -1;
  }
}

}  // namespace kestrilon
