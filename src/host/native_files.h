// The Files of the machine the program is built for, and where its drive C
// is: POSIX files with drive C in the current directory, or Windows files
// with drive C as Windows itself reads "C:" (the current folder of drive C).
// KESTRILON_DRIVE_C names another folder on both.
#pragma once

#include <string>

#if defined(_WIN32)
#include "host/windows/windows_files.h"
#else
#include "host/posix_files.h"
#endif

namespace kestrilon {

#if defined(_WIN32)
using NativeFiles = WindowsFiles;
#else
using NativeFiles = PosixFiles;
#endif

// The current directory, as NativeFiles takes it: its absolute path on
// POSIX, and empty on Windows, where names stay relative to the process's
// own current folder (so no ANSI round trip can spoil a Unicode path).
std::string NativeCurrentDirectory();

// The folder that stands for drive C: the value of KESTRILON_DRIVE_C when
// set, else `current_directory` on POSIX and empty (Windows' own drive C)
// on Windows.
std::string NativeDriveC(const std::string& current_directory);

}  // namespace kestrilon
