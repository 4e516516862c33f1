#include "host/posix/plain_tty.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "host/common/typed_character.h"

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

void PlainTty::wait(Micros timeout) {
  const QuietInput quiet(in_fd_);
  const int milliseconds = timeout >= kNever / 2 ? -1 : static_cast<int>((std::max<Micros>(timeout, 0) + 999) / 1000);
  pollfd fd{in_fd_, POLLIN, 0};
  // With no terminal (fd -1) poll only sleeps.
  poll(&fd, 1, milliseconds);
}

bool PlainTty::read(Micros /*now*/, const ScreenView& /*view*/, KeyList& keys) {
  // The terminal is in the user's modes: any byte typed is a key.
  if (in_fd_ < 0) return false;
  const QuietInput quiet(in_fd_);
  pollfd fd{in_fd_, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) return false;
  char bytes[64];
  const ssize_t count = ::read(in_fd_, bytes, sizeof bytes);
  for (ssize_t i = 0; i < count; ++i) {
    if (auto key = TranslateCharacter(static_cast<unsigned char>(bytes[i]))) keys.push_back(*key);
  }
  return count > 0;
}

void PlainTty::discard_input() {
  if (in_fd_ >= 0) tcflush(in_fd_, TCIFLUSH);
}

}  // namespace kestrilon
