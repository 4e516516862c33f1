// Files as DOS names them, on a POSIX file system. A drive letter names a
// directory (drive C is the current directory unless a setting names
// another), and names match without regard to case, as DOS does: an
// existing file whose name differs only in case is the one that is opened
// or replaced. A replaced file is written to a temporary file in the same
// directory and renamed into place, so a failure never leaves it half
// written, and a symbolic link at that name is replaced, not written through.
// Only a regular file is opened for reading; a FIFO, a device or a directory
// is 75 "Path/File access error", found without waiting on it.
#pragma once

#include <optional>
#include <string>

#include "host/common/file_failure.h"
#include "platform/host.h"

namespace kestrilon {

class PosixFiles : public Files {
 public:
  PosixFiles(std::string current_directory, std::string drive_c_directory);
  // Files opened here record their failures here, so they must not outlive it.
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  int open_for_reading(std::string_view dos_name, std::unique_ptr<InputFile>& file) override;
  int create_replacing(std::string_view dos_name, std::unique_ptr<OutputFile>& file) override;

  // The program's error number for an errno value met while reading
  // (`writing` false) or creating and writing a file.
  static int ErrorNumberFor(int errno_value, bool writing);

  // The most recent failure of this object or of a file it opened; none
  // while everything has worked.
  const std::optional<FileFailure>& last_failure() const { return failure_; }

 private:
  // The directory and the file name within it that `dos_name` stands for;
  // false when it names a drive other than C.
  bool Resolve(std::string_view dos_name, std::string& directory, std::string& name) const;

  std::string current_directory_;
  std::string drive_c_directory_;
  std::optional<FileFailure> failure_;
};

}  // namespace kestrilon
