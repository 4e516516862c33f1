// --edit's choice of editor and the answers to its question.
#include "app/editor_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace kestrilon {
namespace {

using Words = std::vector<std::string>;

TEST(SplitWords, CutsAtSpacesAndTabsWithoutQuoting) {
  const struct {
    const char* text;
    Words words;
  } kCases[] = {
      {"", {}},
      {"  \t ", {}},
      {"vi", {"vi"}},
      {"code --wait", {"code", "--wait"}},
      {" emacs\t-nw  -q ", {"emacs", "-nw", "-q"}},
      // Quotes are characters like any other.
      {"\"my editor\" -x", {"\"my", "editor\"", "-x"}},
      {"vim;rm", {"vim;rm"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(SplitWords(c.text), c.words) << '"' << c.text << '"';
}

TEST(EditorCommand, VisualElseEditorElseTheFirstDefaultOnPath) {
  const struct {
    const char* visual;  // nullptr: unset
    const char* editor;
    std::vector<std::string> on_path;
    Words command;
  } kCases[] = {
      {"code --wait", "nano", {"vi"}, {"code", "--wait"}},
      {nullptr, "emacs -nw", {"vi"}, {"emacs", "-nw"}},
      // Set to nothing but blanks: not set.
      {"", "nano", {}, {"nano"}},
      {"  ", nullptr, {"vi"}, {"vi"}},
      {nullptr, nullptr, {"nano", "vi"}, {"nano"}},
      {nullptr, nullptr, {"editor", "nano", "vi"}, {"editor"}},
      {nullptr, nullptr, {"vi"}, {"vi"}},
      {nullptr, nullptr, {}, {}},
  };
  for (const auto& c : kCases) {
    std::map<std::string, const char*> variables;
    if (c.visual != nullptr) variables["VISUAL"] = c.visual;
    if (c.editor != nullptr) variables["EDITOR"] = c.editor;
    const Words command = EditorCommand(
        [&](const char* name) -> const char* {
          const auto found = variables.find(name);
          return found != variables.end() ? found->second : nullptr;
        },
        [&](const std::string& name) {
          return std::find(c.on_path.begin(), c.on_path.end(), name) != c.on_path.end();
        },
        {"editor", "nano", "vi"});
    EXPECT_EQ(command, c.command) << "VISUAL=" << (c.visual ? c.visual : "(unset)")
                                  << " EDITOR=" << (c.editor ? c.editor : "(unset)");
  }
}

TEST(EditAgainAnswer, YesByDefaultNoOnlyWhenSaid) {
  const struct {
    const char* line;
    std::optional<bool> answer;
  } kCases[] = {
      {"", true},      {"\r", true},  {"y", true},         {"Y", true},     {" yes ", true}, {"YES", true},
      {"n", false},    {"N", false},  {"no", false},       {"No\r", false}, {"maybe", {}},   {"yn", {}},
      {"nope", {}},    {"y y", {}},
  };
  for (const auto& c : kCases) EXPECT_EQ(EditAgainAnswer(c.line), c.answer) << '"' << c.line << '"';
}

}  // namespace
}  // namespace kestrilon
