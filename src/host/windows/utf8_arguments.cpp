/*
 * Copies the process's wide command line into UTF-8 strings and builds an argv-style pointer array
 * over them.
 */
#include "host/windows/utf8_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "host/windows/wide_text.h"

namespace kestrilon {

std::vector<std::string> Utf8ArgumentsFrom(const wchar_t* command_line) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(command_line, &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  // One call frees the pointer array and its strings, which share a block.
  LocalFree(wide);
  return arguments;
}

Utf8Arguments::Utf8Arguments() : values_(Utf8ArgumentsFrom(GetCommandLineW())) {
  // Pointers are taken once values_ is complete, since growing it could move short strings.
  for (std::string& value : values_) pointers_.push_back(value.data());
  pointers_.push_back(nullptr);
}

}  // namespace kestrilon
