// The hand-off on Windows, through the C runtime's descriptors: X.BAT names
// a file it created in its own temporary folder (--hand-off-file), and a
// descriptor (--hand-off-fd) is one the C runtime inherited. Windows has
// no mode bits to tell a private file by, so the file must only exist, be
// a regular file and never be created here.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/common/hand_off.h"
#include "host/windows/wide_text.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

int ErrorNumberFor(int errno_value) { return errno_value == ENOSPC ? error::kDiskFull : error::kDeviceIoError; }

}  // namespace

HandOff::HandOff(int fd, bool is_file, std::string description)
    : fd_(fd), is_file_(is_file), description_(std::move(description)) {}

HandOff::~HandOff() {
  if (is_file_) _close(fd_);
}

std::unique_ptr<HandOff> HandOff::ToDescriptor(std::string_view number, std::string& why_not) {
  int fd = -1;
  if (!ParseHandOffDescriptor(number, fd)) {
    why_not = "--hand-off-fd takes a descriptor number, not '" + std::string(number) + "'";
    return nullptr;
  }
  if (_get_osfhandle(fd) == -1) {
    why_not = "--hand-off-fd " + std::to_string(fd) + ": not a descriptor open for writing";
    return nullptr;
  }
  _setmode(fd, _O_BINARY);
  return std::unique_ptr<HandOff>(new HandOff(fd, false, "descriptor " + std::to_string(fd)));
}

std::unique_ptr<HandOff> HandOff::ToFile(const std::string& path, std::string& why_not) {
  const int fd = _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    why_not = "--hand-off-file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct _stat64 info {};
  if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    _close(fd);
    why_not = "--hand-off-file " + path + ": not a regular file";
    return nullptr;
  }
  return std::unique_ptr<HandOff>(new HandOff(fd, true, "file " + path));
}

int HandOff::Deliver(std::string_view bytes, std::string& why_not) {
  const auto Failed = [&](int errno_value) {
    why_not = "cannot hand the batch file off to " + description_ + ": " + std::strerror(errno_value);
    return ErrorNumberFor(errno_value);
  };
  if (is_file_ && (_chsize_s(fd_, 0) != 0 || _lseeki64(fd_, 0, SEEK_SET) != 0)) return Failed(errno);
  while (!bytes.empty()) {
    const unsigned chunk = bytes.size() > 1u << 20 ? 1u << 20 : static_cast<unsigned>(bytes.size());
    const int put = _write(fd_, bytes.data(), chunk);
    if (put < 0) return Failed(errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

}  // namespace kestrilon
