#include "host/windows/windows_files.h"

#include <windows.h>

#include <atomic>

#include "host/windows/wide_text.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

using FailureRecord = std::optional<FileFailure>;

// The system's message for a Win32 error code, as UTF-8, without the line
// end Windows puts after it.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                              message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) return "Windows error " + std::to_string(code);
  return Utf8FromWide(message);
}

// Notes what failed and returns `number`, the program's error for it.
int Failed(FailureRecord& record, bool writing, const std::wstring& path, std::string reason, int number) {
  record = FileFailure{writing, Utf8FromWide(path), std::move(reason)};
  return number;
}

// The same for a failing Win32 call, from its error code.
int FailedWithCode(FailureRecord& record, bool writing, const std::wstring& path, DWORD code) {
  return Failed(record, writing, path, SystemMessage(code), WindowsFiles::ErrorNumberFor(code, writing));
}

// Reasons of the program's own, where no Win32 call failed.
constexpr const char* kIsFolder = "it is a folder";
constexpr const char* kReadOnly = "the file is read-only";
constexpr const char* kNoFolder = "the folder does not exist";
constexpr const char* kNotDiskFile = "not a file on a disk (a device or a pipe)";

// Joins a folder and a name. An empty folder leaves the name as it is, so
// that Windows resolves it; a folder that ends in a separator or is a bare
// drive ("D:") takes the name directly.
std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  const char last = folder.back();
  if (last == '\\' || last == '/' || (folder.size() == 2 && folder[1] == ':')) return folder + std::string(name);
  return folder + "\\" + std::string(name);
}

class WindowsInputFile : public InputFile {
 public:
  WindowsInputFile(HANDLE handle, std::wstring path, FailureRecord& failure)
      : handle_(handle), path_(std::move(path)), failure_(failure) {}
  ~WindowsInputFile() override { CloseHandle(handle_); }
  std::size_t read(char* buffer, std::size_t size, int& error) override {
    DWORD got = 0;
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!ReadFile(handle_, buffer, want, &got, nullptr)) {
      error = FailedWithCode(failure_, false, path_, GetLastError());
      return 0;
    }
    return got;
  }

 private:
  HANDLE handle_;
  std::wstring path_;
  FailureRecord& failure_;
};

class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(HANDLE handle, std::wstring temporary_path, std::wstring final_path, FailureRecord& failure)
      : handle_(handle),
        temporary_path_(std::move(temporary_path)),
        final_path_(std::move(final_path)),
        failure_(failure) {}
  ~WindowsOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!committed_) DeleteFileW(temporary_path_.c_str());
  }

  int write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
      DWORD put = 0;
      if (!WriteFile(handle_, bytes.data(), want, &put, nullptr)) return Fail(GetLastError());
      if (put == 0) return Fail(ERROR_DISK_FULL);
      bytes.remove_prefix(put);
    }
    return 0;
  }

  int commit() override {
    // The data reaches the disk before the name does, so the old file is
    // replaced by the complete new one or not at all.
    if (!FlushFileBuffers(handle_)) return Fail(GetLastError());
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    if (!closed) return Fail(GetLastError());
    if (!MoveFileExW(temporary_path_.c_str(), final_path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return Fail(GetLastError());
    }
    committed_ = true;
    return 0;
  }

 private:
  // Failures are the final file's: the user knows that name, not the
  // temporary one.
  int Fail(DWORD code) { return FailedWithCode(failure_, true, final_path_, code); }

  HANDLE handle_;
  std::wstring temporary_path_;
  std::wstring final_path_;
  FailureRecord& failure_;
  bool committed_ = false;
};

// The folder part of `path` (up to its last separator), empty for a bare
// name; "C:" for "C:NAME".
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
  return {};
}

}  // namespace

WindowsFiles::WindowsFiles(std::string current_directory, std::string drive_c_directory)
    : current_directory_(std::move(current_directory)), drive_c_directory_(std::move(drive_c_directory)) {}

int WindowsFiles::ErrorNumberFor(std::uint32_t win32_error, bool writing) {
  switch (win32_error) {
    case ERROR_FILE_NOT_FOUND: return writing ? error::kPathNotFound : error::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return error::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return error::kPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return error::kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES: return error::kTooManyFiles;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST: return error::kDiskNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return error::kDiskMediaError;
    default: return error::kDeviceIoError;
  }
}

std::string WindowsFiles::PathFor(std::string_view dos_name) const {
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    const char drive = dos_name[0];
    if ((drive == 'C' || drive == 'c') && !drive_c_directory_.empty()) {
      return Join(drive_c_directory_, dos_name.substr(2));
    }
    return std::string(dos_name);  // Windows' own drive and its current folder
  }
  const bool absolute = !dos_name.empty() && (dos_name[0] == '\\' || dos_name[0] == '/');
  return absolute ? std::string(dos_name) : Join(current_directory_, dos_name);
}

int WindowsFiles::open_for_reading(std::string_view dos_name, std::unique_ptr<InputFile>& file) {
  const std::wstring path = WideFromUtf8(PathFor(dos_name));
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Failed(failure_, false, path, kIsFolder, error::kPathFileAccessError);
  }
  // Others may go on reading, writing and even replacing the file while it
  // is read: the menu holds it open only for the moment of reading.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailedWithCode(failure_, false, path, GetLastError());
  // A device (CON, NUL, COM1 ...) or a pipe cannot hold the program: a read
  // from it might never end. Only a file on a disk is read.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return Failed(failure_, false, path, kNotDiskFile, error::kPathFileAccessError);
  }
  file = std::make_unique<WindowsInputFile>(handle, path, failure_);
  return 0;
}

int WindowsFiles::create_replacing(std::string_view dos_name, std::unique_ptr<OutputFile>& file) {
  std::wstring final_path = WideFromUtf8(PathFor(dos_name));
  const std::wstring folder = FolderOf(final_path);
  if (!folder.empty()) {
    const DWORD folder_attributes = GetFileAttributesW(folder.c_str());
    if (folder_attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND) return Failed(failure_, true, final_path, kNoFolder, error::kPathNotFound);
      return FailedWithCode(failure_, true, final_path, code);
    }
    if (!(folder_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return Failed(failure_, true, final_path, kNoFolder, error::kPathNotFound);
    }
  }

  // A read-only file is not replaced, as DOS refuses to open a read-only
  // file for writing; nor is a folder of that name. An existing file keeps
  // the spelling of its name: the new one takes it over.
  WIN32_FIND_DATAW existing{};
  const HANDLE found = FindFirstFileW(final_path.c_str(), &existing);
  if (found != INVALID_HANDLE_VALUE) {
    FindClose(found);
    final_path = folder + existing.cFileName;
    if (existing.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      return Failed(failure_, true, final_path, kIsFolder, error::kPathFileAccessError);
    }
    if (existing.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
      return Failed(failure_, true, final_path, kReadOnly, error::kPathFileAccessError);
    }
  }

  static std::atomic<unsigned> counter{0};
  const std::size_t name_start = folder.size();
  const std::wstring temporary = folder + L"~" + final_path.substr(name_start) + L"." +
                                 std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L".tmp";
  const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailedWithCode(failure_, true, final_path, GetLastError());
  file = std::make_unique<WindowsOutputFile>(handle, temporary, final_path, failure_);
  return 0;
}

}  // namespace kestrilon
