// The hand-off to the calling script: once a run has committed its batch
// file, the exact bytes of that file are written to a place the script
// named on the command line, an open descriptor (--hand-off-fd N) or a
// private file it created (--hand-off-file PATH). The script then runs
// what it was handed and never has to find the file on disk, where others
// may have replaced or planted one meanwhile.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>

namespace kestrilon {

// A descriptor number as --hand-off-fd takes it: decimal digits only, up to
// the largest int.
inline bool ParseHandOffDescriptor(std::string_view text, int& fd) {
  if (text.empty() || text.size() > 10) return false;
  long long value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  if (value > INT_MAX) return false;
  fd = static_cast<int>(value);
  return true;
}

class HandOff {
 public:
  // The place is checked when the options are read, before the menu shows,
  // so that a wrong one is a usage error and not a lost launch. Each returns
  // nullptr and says why in `why_not` when the place cannot take the bytes:
  //   ToDescriptor: `number` is not a descriptor open for writing;
  //   ToFile: `path` is not an existing regular file of this user that no
  //   one else may read or write (a symbolic link is refused too).
  static std::unique_ptr<HandOff> ToDescriptor(std::string_view number, std::string& why_not);
  static std::unique_ptr<HandOff> ToFile(const std::string& path, std::string& why_not);

  ~HandOff();
  HandOff(const HandOff&) = delete;
  HandOff& operator=(const HandOff&) = delete;

  // Writes `bytes`, all of them: a file is emptied first. Returns 0, or the
  // program's error number for the write that failed (57 "Device I/O error"
  // for a closed pipe, 61 "Disk full", ...) with the reason in `why_not`.
  int Deliver(std::string_view bytes, std::string& why_not);

 private:
  HandOff(int fd, bool is_file, std::string description);

  int fd_;
  bool is_file_;
  std::string description_;
};

}  // namespace kestrilon
