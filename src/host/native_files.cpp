#include "host/native_files.h"

#include <cstdlib>
#include <filesystem>

#if defined(_WIN32)
#include "host/windows/wide_text.h"
#endif

namespace kestrilon {

#if defined(_WIN32)

std::string NativeCurrentDirectory() { return {}; }

std::string NativeDriveC(const std::string& /*current_directory*/) {
  const wchar_t* value = _wgetenv(L"KESTRILON_DRIVE_C");
  return value != nullptr ? Utf8FromWide(value) : std::string();
}

#else

std::string NativeCurrentDirectory() {
  std::error_code ignored;
  return std::filesystem::current_path(ignored).string();
}

std::string NativeDriveC(const std::string& current_directory) {
  const char* value = std::getenv("KESTRILON_DRIVE_C");
  return value != nullptr && *value != '\0' ? std::string(value) : current_directory;
}

#endif

}  // namespace kestrilon
