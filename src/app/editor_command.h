// Which editor --edit runs, and the answer to its question.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrilon {

// The editors tried, in order, when neither VISUAL nor EDITOR names one.
#if defined(_WIN32)
inline const std::vector<std::string> kDefaultEditors = {"notepad"};
#else
inline const std::vector<std::string> kDefaultEditors = {"editor", "nano", "vi"};
#endif

// `text` cut into words at spaces and tabs. No quoting: "code --wait" is
// two words; a program whose path holds a space is named through a PATH
// folder or a link instead.
std::vector<std::string> SplitWords(std::string_view text);

// The words of the editor's command, without the file: VISUAL's when it
// holds a word, else EDITOR's, else the first of `defaults` that
// `on_path` finds. Empty when there is none. `lookup` gives a variable's
// value or nullptr.
std::vector<std::string> EditorCommand(const std::function<const char*(const char*)>& lookup,
                                       const std::function<bool(const std::string&)>& on_path,
                                       const std::vector<std::string>& defaults = kDefaultEditors);

// The answer to "edit again? [Y/n]": true for yes (an empty line, "y",
// "yes" in any case), false for no ("n", "no"), none for anything else
// (the question is asked again). Blanks around the word do not count.
std::optional<bool> EditAgainAnswer(std::string_view line);

}  // namespace kestrilon
