/*
 * Splits a path into folder and name, finds the spelling a file has on disk when only its case
 * differs, and reports file failures on standard error.
 */
#include "app/file_in_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/native.h"

namespace kestrilon {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Only a to z are folded, whatever the locale, so bytes beyond ASCII must match exactly.
  const auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

// Paths go through NativePath and NativePathText: on Windows a plain
// std::filesystem path would read and write them in the ANSI code page.
FileInFolder SplitPath(const std::string& path) {
  const std::filesystem::path file = NativePath(path);
  return {file.has_parent_path() ? NativePathText(file.parent_path()) : std::string("."),
          NativePathText(file.filename())};
}

std::string ExistingSpelling(const FileInFolder& place) {
  const std::filesystem::path folder = NativePath(place.folder);
  const std::filesystem::path wanted = folder / NativePath(place.name);
  std::error_code failed;
  // The name as given wins over one that differs in case, and the folder is then not listed at
  // all.
  if (std::filesystem::exists(wanted, failed)) return NativePathText(wanted);
  // A folder that cannot be opened or read further sets `failed` instead of throwing; the loop
  // ends and the wanted path comes back as given, so a caller can still create the file.
  for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const std::string name = NativePathText(entry->path().filename());
    if (SameIgnoringCase(name, place.name)) return NativePathText(folder / entry->path().filename());
  }
  return NativePathText(wanted);
}

void PrintFileFailure(const FileFailure& failure) {
  std::fprintf(stderr, "kestrilon: cannot %s %s: %s\n", failure.writing ? "write" : "read", failure.path.c_str(),
               failure.reason.c_str());
}

}  // namespace kestrilon
