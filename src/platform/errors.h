// The program's error numbers and their messages, as the fatal error report
// shows them, and the exception that carries a failure to the run loop.
#pragma once

#include <string_view>

namespace kestrilon {

namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kFieldOverflow = 50;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

// "File not found" for 53 and so on; "Unprintable error" for a number that
// has no text of its own.
std::string_view ErrorMessage(int number);

// Thrown by a failing service. `location` identifies the failing step in the
// report's " at address " part.
struct FatalError {
  int number;
  unsigned location = 0;
};

}  // namespace kestrilon
