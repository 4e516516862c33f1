/*
 * Chooses the words that start the user's editor and reads the reply to a yes-or-no question,
 * reaching the environment and PATH only through the callbacks passed in.
 */
#include "app/editor_command.h"

#include <algorithm>

namespace kestrilon {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
  return lowered;
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  for (;;) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return words;
    text.remove_prefix(start);
    // The last word has no blank after it, so the min turns npos into the length left: "code
    // --wait" gives ends of 4 and 6, and the empty rest then ends the loop.
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    words.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

std::vector<std::string> EditorCommand(const std::function<const char*(const char*)>& lookup,
                                       const std::function<bool(const std::string&)>& on_path,
                                       const std::vector<std::string>& defaults) {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = lookup(name);
    if (value == nullptr) continue;
    std::vector<std::string> words = SplitWords(value);
    // A variable that holds only spaces or tabs counts as unset, so EDITOR still gets its turn
    // after such a VISUAL.
    if (!words.empty()) return words;
  }
  for (const std::string& editor : defaults) {
    if (on_path(editor)) return {editor};
  }
  return {};
}

std::optional<bool> EditAgainAnswer(std::string_view line) {
  const std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return true;
  // A non-blank character is certain here, so neither search gives npos: " Yes\r" has its start at
  // 1 and its last at 3, which keeps 3 characters.
  line = line.substr(start, line.find_last_not_of(kBlanks) - start + 1);
  const std::string word = Lowered(line);
  if (word == "y" || word == "yes") return true;
  if (word == "n" || word == "no") return false;
  return std::nullopt;
}

}  // namespace kestrilon
