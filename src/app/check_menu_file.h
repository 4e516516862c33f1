// --check: reads a menu file as the program would and tells what it will
// show, with warnings.
#pragma once

#include <optional>
#include <string>

#include "host/common/file_failure.h"
#include "menu/menu_check.h"

namespace kestrilon {

// --check's statuses: the file read cleanly, or it printed warnings; a
// file it cannot read gives the error's number (53 File not found, ...).
inline constexpr int kCheckCleanStatus = 0;
inline constexpr int kCheckWarningsStatus = 1;

struct MenuFileCheck {
  int error = 0;                             // the error that stopped the reading, or 0
  std::optional<FileFailure> file_failure;   // the system's words for it, when a file operation failed
  MenuCheck check;                           // the report, when error is 0

  // kCheckCleanStatus, kCheckWarningsStatus or the error's number.
  int status() const;
};

// Reads the file at `path` (its name matched without regard to case).
MenuFileCheck ReadMenuFileCheck(const std::string& path);

// Why the file could not be read, as one line on standard error.
void PrintCheckFailure(const std::string& path, const MenuFileCheck& result);

// The whole of --check: the report on standard output (or the reason on
// standard error); returns the status.
int CheckMenuFile(const std::string& path);

}  // namespace kestrilon
