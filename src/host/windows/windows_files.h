// Files as DOS names them, through the wide-character Win32 file calls.
// Names match without regard to case because Windows matches them so. A
// drive letter is Windows' own drive, except that drive C is the folder the
// KESTRILON_DRIVE_C setting names when it is set. A replaced file is
// written to a temporary file in the same folder, flushed to the disk, and
// moved over the old one with MoveFileExW (replace, write through), so a
// failure never leaves it half written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/common/file_failure.h"
#include "platform/host.h"

namespace kestrilon {

class WindowsFiles : public Files {
 public:
  // Both folders as UTF-8. An empty `current_directory` is the process's
  // current folder; an empty `drive_c_directory` is drive C as Windows
  // reads "C:" (that drive's current folder).
  WindowsFiles(std::string current_directory, std::string drive_c_directory);
  // Files opened here record their failures here, so they must not outlive it.
  WindowsFiles(const WindowsFiles&) = delete;
  WindowsFiles& operator=(const WindowsFiles&) = delete;

  int open_for_reading(std::string_view dos_name, std::unique_ptr<InputFile>& file) override;
  int create_replacing(std::string_view dos_name, std::unique_ptr<OutputFile>& file) override;

  // The program's error number for a Win32 error code met while reading
  // (`writing` false) or creating and writing a file.
  static int ErrorNumberFor(std::uint32_t win32_error, bool writing);

  // The Windows path that `dos_name` stands for (UTF-8).
  std::string PathFor(std::string_view dos_name) const;

  // The most recent failure of this object or of a file it opened; none
  // while everything has worked.
  const std::optional<FileFailure>& last_failure() const { return failure_; }

 private:
  std::string current_directory_;
  std::string drive_c_directory_;
  std::optional<FileFailure> failure_;
};

}  // namespace kestrilon
