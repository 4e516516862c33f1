#include "app/file_in_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace kestrilon {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  const auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

FileInFolder SplitPath(const std::string& path) {
  const std::filesystem::path file(path);
  return {file.has_parent_path() ? file.parent_path().string() : std::string("."), file.filename().string()};
}

std::string ExistingSpelling(const FileInFolder& place) {
  const std::filesystem::path folder(place.folder);
  std::error_code failed;
  if (std::filesystem::exists(folder / place.name, failed)) return (folder / place.name).string();
  for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const std::string name = entry->path().filename().string();
    if (SameIgnoringCase(name, place.name)) return (folder / name).string();
  }
  return (folder / place.name).string();
}

void PrintFileFailure(const FileFailure& failure) {
  std::fprintf(stderr, "kestrilon: cannot %s %s: %s\n", failure.writing ? "write" : "read", failure.path.c_str(),
               failure.reason.c_str());
}

}  // namespace kestrilon
