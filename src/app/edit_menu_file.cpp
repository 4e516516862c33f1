#include "app/edit_menu_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/check_menu_file.h"
#include "app/editor_command.h"
#include "app/file_in_folder.h"
#include "app/places.h"
#include "host/native.h"

namespace kestrilon {
namespace {

namespace fs = std::filesystem;

// Makes the first menu at `file`: the folder, and a copy of the example.
// Without an example the editor starts on a new, empty file.
bool MakeFirstMenu(const FileInFolder& place, const std::string& file) {
  std::error_code failed;
  fs::create_directories(NativePath(place.folder), failed);
  if (failed) {
    std::fprintf(stderr, "kestrilon: cannot make the folder %s: %s\n", place.folder.c_str(), failed.message().c_str());
    return false;
  }
  const std::optional<std::string> example = ExampleMenuPath();
  if (!example) {
    std::fprintf(stderr, "kestrilon: %s is new (no example menu was found to start from)\n", file.c_str());
    return true;
  }
  fs::copy_file(NativePath(*example), NativePath(file), failed);
  if (failed) {
    std::fprintf(stderr, "kestrilon: cannot make %s: %s\n", file.c_str(), failed.message().c_str());
    return false;
  }
  // The copy is the user's own, to change: not read-only like an example
  // installed by a package may be.
  fs::permissions(NativePath(file), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, failed);
  std::fprintf(stderr, "kestrilon: your menu is %s, copied from the example %s\n", file.c_str(), example->c_str());
  return true;
}

// The check's warnings, each below the line of the entry it is about, and
// their count, on standard output.
void PrintWarnings(const std::string& file, const MenuCheck& check) {
  std::printf("%s: %d warning%s\n", file.c_str(), check.warnings, check.warnings == 1 ? "" : "s");
  std::string_view report = check.report;
  std::string_view entry;
  bool entry_shown = false;
  while (!report.empty()) {
    const std::size_t end = std::min(report.find('\n'), report.size());
    const std::string_view line = report.substr(0, end);
    report.remove_prefix(std::min(end + 1, report.size()));
    if (line.starts_with("entry ")) {
      entry = line;
      entry_shown = false;
      continue;
    }
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string_view::npos || !line.substr(text).starts_with("warning: ")) continue;
    if (text > 0 && !entry.empty() && !entry_shown) {
      std::printf("%.*s\n", static_cast<int>(entry.size()), entry.data());
      entry_shown = true;
    }
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  }
  std::fflush(stdout);
}

// One line of `input` without its newline; false at the end of the input
// with nothing read. (stdio rather than iostreams: the standard streams'
// start-up would be paid by every run of the menu.)
bool ReadLine(std::FILE* input, std::string& line) {
  line.clear();
  for (int c = std::getc(input); c != EOF; c = std::getc(input)) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  return !line.empty();
}

// Asks until the answer is yes or no; none when the input ends first.
std::optional<bool> AskEditAgain() {
  for (;;) {
    std::fputs("edit again? [Y/n] ", stderr);
    std::fflush(stderr);
    std::string line;
    if (!ReadLine(stdin, line)) {
      std::fputs("\n", stderr);
      return std::nullopt;
    }
    if (const std::optional<bool> answer = EditAgainAnswer(line)) return answer;
  }
}

}  // namespace

int EditMenuFile(const CommandLine& line) {
  const FileInFolder place = SplitPath(MenuFileOf(line));
  const std::string file = ExistingSpelling(place);
  std::error_code failed;
  if (!fs::exists(NativePath(file), failed) && !MakeFirstMenu(place, file)) return kEditFailedStatus;

  const std::vector<std::string> editor =
      EditorCommand([](const char* name) -> const char* { return std::getenv(name); }, ProgramOnPath);
  if (editor.empty()) {
    std::fprintf(stderr, "kestrilon: no editor to run: set VISUAL or EDITOR (none of the defaults is on PATH)\n");
    return kEditFailedStatus;
  }
  for (;;) {
    std::vector<std::string> words = editor;
    words.push_back(file);
    std::string why_not;
    const int status = RunChildProgram(words, why_not);
    if (status < 0) {
      std::fprintf(stderr, "kestrilon: %s\n", why_not.c_str());
      return kEditFailedStatus;
    }
    if (status != 0) {
      std::fprintf(stderr, "kestrilon: the editor (%s) ended with status %d; %s was not checked\n", editor[0].c_str(),
                   status, file.c_str());
      return kEditFailedStatus;
    }
    const MenuFileCheck result = ReadMenuFileCheck(file);
    if (result.status() == kCheckCleanStatus) {
      std::printf("%s: 0 warnings\n", file.c_str());
      return 0;
    }
    if (result.error != 0)
      PrintCheckFailure(file, result);
    else
      PrintWarnings(file, result.check);
    const std::optional<bool> again = AskEditAgain();
    if (!again) return result.status();
    if (!*again) return result.error;
  }
}

}  // namespace kestrilon
