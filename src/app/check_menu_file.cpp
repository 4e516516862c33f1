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
  MenuFileCheck result;
  if (failure == 0) result.check = CheckMenuInput(*input, NativeCommandShell());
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
