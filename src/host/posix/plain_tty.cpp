#include "host/posix/plain_tty.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "host/posix/key_translation.h"
#include "host/common/steady_clock.h"

namespace kestrilon {
namespace {

// While alive, typed bytes are neither echoed nor held back for a whole line.
class QuietInput {
 public:
  explicit QuietInput(int fd) : fd_(fd) {
    if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) {
      fd_ = -1;
      return;
    }
    struct termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &quiet);
  }
  ~QuietInput() {
    if (fd_ >= 0) tcsetattr(fd_, TCSANOW, &saved_);
  }
  QuietInput(const QuietInput&) = delete;
  QuietInput& operator=(const QuietInput&) = delete;

 private:
  int fd_;
  struct termios saved_ {};
};

}  // namespace

void PlainTty::sleep_until(Micros deadline) const {
  const QuietInput quiet(in_fd_);
  for (Micros now = SteadyNow(); now < deadline && deadline != kNever; now = SteadyNow()) {
    const Micros left = deadline - now;
    const timespec pause{static_cast<time_t>(left / 1'000'000), static_cast<long>(left % 1'000'000) * 1000};
    nanosleep(&pause, nullptr);
  }
}

void PlainTty::read_keys(Micros deadline, KeyArrivals& keys) const {
  // The terminal is in the user's modes: any byte typed is a key.
  if (in_fd_ < 0) return;
  const QuietInput quiet(in_fd_);
  for (;;) {
    const Micros left = deadline == kNever ? -1 : std::max<Micros>(deadline - SteadyNow(), 0);
    pollfd fd{in_fd_, POLLIN, 0};
    const int ready = poll(&fd, 1, left < 0 ? -1 : static_cast<int>((left + 999) / 1000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && (fd.revents & POLLIN)) {
      char bytes[64];
      const ssize_t count = read(in_fd_, bytes, sizeof bytes);
      for (ssize_t i = 0; i < count; ++i) {
        if (auto key = TranslateCharacter(static_cast<unsigned char>(bytes[i]))) {
          keys.push_back(KeyArrival{*key, !keys.empty()});
        }
      }
    }
    return;
  }
}

void PlainTty::discard_input() const {
  if (in_fd_ >= 0) tcflush(in_fd_, TCIFLUSH);
}

}  // namespace kestrilon
