#include "host/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errors.h"

namespace kestrilon {
namespace {

using FailureRecord = std::optional<FileFailure>;

// Notes what failed and returns `number`, the program's error for it.
int Failed(FailureRecord& record, bool writing, const std::string& path, std::string reason, int number) {
  record = FileFailure{writing, path, std::move(reason)};
  return number;
}

// The same for a failing system call, from its errno value.
int FailedWithErrno(FailureRecord& record, bool writing, const std::string& path, int errno_value) {
  return Failed(record, writing, path, std::strerror(errno_value), PosixFiles::ErrorNumberFor(errno_value, writing));
}

// Reasons of the program's own, where no system call failed.
constexpr const char* kOnlyDriveC = "no such drive (only drive C stands for a folder)";
constexpr const char* kReadOnly = "the file is read-only";
constexpr const char* kNotRegular = "not a regular file (a FIFO, a device or a socket)";

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The name of the entry in `directory` that equals `name` without regard
// to case; `name` itself when there is none.
std::string MatchName(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return name;
  std::string found = name;
  bool exact = false;
  while (dirent* entry = readdir(dir)) {
    if (name == entry->d_name) {
      exact = true;
      break;
    }
    if (strcasecmp(name.c_str(), entry->d_name) == 0) found = entry->d_name;
  }
  closedir(dir);
  return exact ? name : found;
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string path, FailureRecord& failure)
      : fd_(fd), path_(std::move(path)), failure_(failure) {}
  ~PosixInputFile() override { close(fd_); }
  std::size_t read(char* buffer, std::size_t size, int& error) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR) continue;
      error = FailedWithErrno(failure_, false, path_, errno);
      return 0;
    }
  }

 private:
  int fd_;
  std::string path_;
  FailureRecord& failure_;
};

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string temporary_path, std::string final_path, FailureRecord& failure)
      : fd_(fd), temporary_path_(std::move(temporary_path)), final_path_(std::move(final_path)), failure_(failure) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(temporary_path_.c_str());
  }

  int write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        return Fail(errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
  }

  int commit() override {
    // The data reaches the disk before the name does, so the old file is
    // replaced by the complete new one or not at all.
    if (fdatasync(fd_) != 0 && errno != EINVAL) return Fail(errno);
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) return Fail(errno);
    if (rename(temporary_path_.c_str(), final_path_.c_str()) != 0) return Fail(errno);
    committed_ = true;
    return 0;
  }

 private:
  // Failures are the final file's: the user knows that name, not the
  // temporary one.
  int Fail(int errno_value) { return FailedWithErrno(failure_, true, final_path_, errno_value); }

  int fd_;
  std::string temporary_path_;
  std::string final_path_;
  FailureRecord& failure_;
  bool committed_ = false;
};

}  // namespace

PosixFiles::PosixFiles(std::string current_directory, std::string drive_c_directory)
    : current_directory_(std::move(current_directory)), drive_c_directory_(std::move(drive_c_directory)) {}

int PosixFiles::ErrorNumberFor(int errno_value, bool writing) {
  switch (errno_value) {
    case ENOENT: return writing ? error::kPathNotFound : error::kFileNotFound;
    case ENOTDIR: return error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return error::kPermissionDenied;
    case EISDIR:
    case ELOOP:
    case ETXTBSY: return error::kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return error::kDiskFull;
    case EMFILE:
    case ENFILE: return error::kTooManyFiles;
    case ENAMETOOLONG: return error::kPathNotFound;
    case ENXIO:
    case ENODEV: return error::kDiskNotReady;
    default: return error::kDeviceIoError;
  }
}

bool PosixFiles::Resolve(std::string_view dos_name, std::string& directory, std::string& name) const {
  directory = current_directory_;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    const char drive = dos_name[0];
    if (drive != 'C' && drive != 'c') return false;
    directory = drive_c_directory_;
    dos_name.remove_prefix(2);
  }
  name.assign(dos_name);
  return true;
}

int PosixFiles::open_for_reading(std::string_view dos_name, std::unique_ptr<InputFile>& file) {
  std::string directory, name;
  if (!Resolve(dos_name, directory, name))
    return Failed(failure_, false, std::string(dos_name), kOnlyDriveC, error::kPathNotFound);
  const std::string path = JoinPath(directory, MatchName(directory, name));
  // Opened without blocking, so that a FIFO (whose open waits for a writer)
  // or a device cannot hold the program; only a regular file is read. A
  // FIFO, a device such as /dev/zero, a socket or a directory is refused.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FailedWithErrno(failure_, false, path, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int stat_errno = errno;
    close(fd);
    const std::string why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR)
                            : info.st_mode != 0  ? std::string(kNotRegular)
                                                 : std::strerror(stat_errno);
    return Failed(failure_, false, path, why, error::kPathFileAccessError);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = std::make_unique<PosixInputFile>(fd, path, failure_);
  return 0;
}

int PosixFiles::create_replacing(std::string_view dos_name, std::unique_ptr<OutputFile>& file) {
  std::string directory, name;
  if (!Resolve(dos_name, directory, name))
    return Failed(failure_, true, std::string(dos_name), kOnlyDriveC, error::kPathNotFound);
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) return FailedWithErrno(failure_, true, JoinPath(directory, name), errno);
  if (!S_ISDIR(info.st_mode))
    return Failed(failure_, true, JoinPath(directory, name), std::strerror(ENOTDIR), error::kPathNotFound);
  const std::string final_path = JoinPath(directory, MatchName(directory, name));

  // A read-only file (no write permission bit at all) is not replaced, as
  // DOS refuses to open a read-only file for writing; the bits are checked
  // rather than access(), so that the rule holds for root too. A symbolic
  // link is replaced by the new file, whatever it points at.
  struct stat existing {};
  if (lstat(final_path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode))
      return Failed(failure_, true, final_path, std::strerror(EISDIR), error::kPathFileAccessError);
    if (S_ISREG(existing.st_mode) && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      return Failed(failure_, true, final_path, kReadOnly, error::kPathFileAccessError);
  }

  std::string temporary = JoinPath(directory, "." + name + ".XXXXXX");
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return FailedWithErrno(failure_, true, final_path, errno);
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file = std::make_unique<PosixOutputFile>(fd, std::string(pattern.data()), final_path, failure_);
  return 0;
}

}  // namespace kestrilon
