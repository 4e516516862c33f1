/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, and reports a
 * mistake in the result instead of printing it. A reader hands out one argument at a time and lets
 * an option claim the next one as its value. The first mistake, or a request for help or the
 * version, ends the pass at once, so what follows is not looked at.
 */
#include "control/command_line.h"

#include "menu/load_menu_file.h"

namespace kestrilon {
namespace {

using Action = CommandLine::Action;

// Reads the arguments one after another.
class ArgumentReader {
 public:
  // Keeps a reference, so the vector must outlive the reader.
  explicit ArgumentReader(const std::vector<std::string_view>& arguments) : arguments_(arguments) {}

  bool done() const { return next_ >= arguments_.size(); }
  // Call only while done() is false: the index is not checked here.
  std::string_view take() { return arguments_[next_++]; }

  // Whether `argument` is option `name`, given as "NAME VALUE" (the value
  // is then taken) or as "NAME=VALUE". `value` is empty-optional when the
  // option is the last argument and has no value.
  bool OptionWithValue(std::string_view argument, std::string_view name, std::optional<std::string>& value) {
    if (argument == name) {
      value.reset();
      // The next argument is taken whatever it looks like, so "--menu --edit" names a menu file
      // called "--edit".
      if (!done()) value = std::string(take());
      return true;
    }
    // The '=' test keeps "--menus" from matching "--menu", and the length test before it makes
    // sure that character exists. Only the first '=' cuts: "--menu=a=b" gives "a=b".
    if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
      value = std::string(argument.substr(name.size() + 1));
      return true;
    }
    return false;
  }

 private:
  const std::vector<std::string_view>& arguments_;
  std::size_t next_ = 0;
};

CommandLine UsageError(std::string message) {
  CommandLine line;
  line.action = Action::kUsageError;
  line.usage_error = std::move(message);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine line;
  ArgumentReader reader(arguments);
  while (!reader.done()) {
    const std::string_view argument = reader.take();
    std::optional<std::string> value;
    if (argument == "-h" || argument == "--help") {
      line.action = Action::kHelp;
      return line;
    }
    if (argument == "-V" || argument == "--version") {
      line.action = Action::kVersion;
      return line;
    }
    const bool to_descriptor = reader.OptionWithValue(argument, "--hand-off-fd", value);
    if (to_descriptor || reader.OptionWithValue(argument, "--hand-off-file", value)) {
      if (!value) return UsageError(std::string(to_descriptor ? "--hand-off-fd" : "--hand-off-file") + " needs a value");
      // Two options of the same kind are refused too, not only one of each.
      if (line.hand_off != CommandLine::HandOff::kNone) return UsageError("only one hand-off option is taken");
      line.hand_off = to_descriptor ? CommandLine::HandOff::kDescriptor : CommandLine::HandOff::kFile;
      line.hand_off_target = std::move(*value);
      continue;
    }
    if (reader.OptionWithValue(argument, "--menu", value)) {
      if (!value) return UsageError("--menu needs a value");
      if (value->empty()) return UsageError("--menu= needs a file name");
      // A later --menu replaces an earlier one.
      line.menu_file = std::move(value);
      continue;
    }
    if (argument == "--edit") {
      line.action = Action::kEdit;
      continue;
    }
    // "--check", "--check FILE" or "--check=FILE", and nothing after it.
    if (reader.OptionWithValue(argument, "--check", value)) {
      // Whatever is left after the optional value is an error, so --menu has to come before
      // --check.
      if (!reader.done()) return UsageError("--check takes one file at most");
      if (value && value->empty()) return UsageError("--check= needs a file name");
      if (line.action == Action::kEdit) return UsageError("--edit checks the file itself: --check does not go with it");
      line.action = Action::kCheck;
      line.check_file = std::move(value);
      return line;
    }
    return UsageError("unknown option '" + std::string(argument) + "'");
  }
  // Tested after the loop because --edit and the hand-off option may come in either order.
  if (line.action == Action::kEdit && line.hand_off != CommandLine::HandOff::kNone)
    return UsageError("--edit writes no batch file to hand off");
  return line;
}

std::string MenuFileOf(const CommandLine& line) {
  return line.menu_file ? *line.menu_file : std::string(kMenuFileName);
}

std::string FileToCheck(const CommandLine& line) { return line.check_file ? *line.check_file : MenuFileOf(line); }

}  // namespace kestrilon
