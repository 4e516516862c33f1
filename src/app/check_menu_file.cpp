#include "app/check_menu_file.h"

#include <cstdio>
#include <memory>

#include "app/file_in_folder.h"
#include "host/native.h"
#include "menu/load_menu_file.h"
#include "platform/errors.h"

namespace kestrilon {

int MenuFileCheck::status() const {
  if (error != 0) return error;
  return check.warnings == 0 ? kCheckCleanStatus : kCheckWarningsStatus;
}

MenuFileCheck ReadMenuFileCheck(const std::string& path) {
  const FileInFolder place = SplitPath(path);
  NativeFiles files(place.folder, place.folder);
  std::unique_ptr<InputFile> input;
  int failure = files.open_for_reading(place.name, input);
  // The program never reads more than the bound of its menu text and the
  // line ends of 60 lines, so the start of a huge file tells all.
  constexpr std::size_t kEnoughBytes = kMaxMenuTextBytes + 64 * 1024;
  std::string bytes;
  bool whole = false;
  char buffer[64 * 1024];
  while (failure == 0 && bytes.size() < kEnoughBytes) {
    const std::size_t got = input->read(buffer, sizeof buffer, failure);
    if (got == 0) {
      whole = failure == 0;
      break;
    }
    bytes.append(buffer, got);
  }
  // With no CR (nor Ctrl-Z) in that start, the menu reads a Unix file, but
  // a CR further on makes it a DOS file whose first line is too long: the
  // rest is searched for one, which CheckMenu then sees at the end.
  bool searching = !whole && bytes.find_first_of("\r\x1a") == std::string::npos;
  while (failure == 0 && searching) {
    const std::size_t got = input->read(buffer, sizeof buffer, failure);
    const std::string_view chunk(buffer, got);
    const std::size_t found = chunk.find_first_of("\r\x1a");
    if (found != std::string_view::npos && chunk[found] == '\r') bytes += '\r';
    searching = got != 0 && found == std::string_view::npos;
  }
  MenuFileCheck result;
  if (failure == 0) result.check = CheckMenu(bytes, whole);
  result.error = failure != 0 ? failure : result.check.error;
  result.file_failure = files.last_failure();
  return result;
}

void PrintCheckFailure(const std::string& path, const MenuFileCheck& result) {
  if (result.file_failure)
    PrintFileFailure(*result.file_failure);
  else
    std::fprintf(stderr, "kestrilon: %s: %s\n", path.c_str(), std::string(ErrorMessage(result.error)).c_str());
}

int CheckMenuFile(const std::string& path) {
  const MenuFileCheck result = ReadMenuFileCheck(path);
  if (result.error != 0) {
    PrintCheckFailure(path, result);
    return result.error;
  }
  std::printf("%s\n%s%d warning%s\n", path.c_str(), result.check.report.c_str(), result.check.warnings,
              result.check.warnings == 1 ? "" : "s");
  std::fflush(stdout);
  return result.status();
}

}  // namespace kestrilon
