#include "platform/errors.h"

namespace kestrilon {

std::string_view ErrorMessage(int number) {
  switch (number) {
    case error::kIllegalFunctionCall: return "Illegal function call";
    case error::kOutOfStringSpace: return "Out of string space";
    case error::kFieldOverflow: return "FIELD overflow";
    case error::kBadFileNumber: return "Bad file name or number";
    case error::kFileNotFound: return "File not found";
    case error::kDeviceIoError: return "Device I/O error";
    case error::kDiskFull: return "Disk full";
    case error::kTooManyFiles: return "Too many files";
    case error::kPermissionDenied: return "Permission denied";
    case error::kDiskNotReady: return "Disk not ready";
    case error::kDiskMediaError: return "Disk-media error";
    case error::kPathFileAccessError: return "Path/File access error";
    case error::kPathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

}  // namespace kestrilon
