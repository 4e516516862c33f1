// The command line as UTF-8. Windows hands a program's `argv` over in the
// ANSI code page, which cannot hold every name (a folder of "田中" in a
// Western code page, say): those characters would arrive as '?'. The wide
// command line holds them all, so the arguments are taken from it and
// converted to UTF-8 once, the form every other part of the program uses.
#pragma once

#include <string>
#include <vector>

namespace kestrilon {

// `command_line` cut into arguments by the rules of CommandLineToArgvW
// (quotes group, backslashes before a quote escape it), each as UTF-8.
std::vector<std::string> Utf8ArgumentsFrom(const wchar_t* command_line);

// This process's arguments as UTF-8, in the shape main() takes them.
class Utf8Arguments {
 public:
  Utf8Arguments();
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int count() const { return static_cast<int>(values_.size()); }
  // argv-style: count() pointers, then a null one; valid while this lives.
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> values_;
  std::vector<char*> pointers_;
};

}  // namespace kestrilon
