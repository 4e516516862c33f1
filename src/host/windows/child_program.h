// Running another program, as --edit runs the editor: by its words (the
// program and its arguments, no cmd.exe between), in this console, waiting
// until it ends.
#pragma once

#include <string>
#include <vector>

namespace kestrilon {

// Runs `words`: words[0] is found as CreateProcess finds a program (the
// program's folder, the current folder, the system folders, PATH; ".exe"
// added when it has no extension). Each word reaches the child as one
// argument, quoted by the rules of the C runtime's parser. Returns the
// child's exit code, or -1 with the reason in `why_not` when it could not
// be started.
int RunChildProgram(const std::vector<std::string>& words, std::string& why_not);

// Whether SearchPath finds `name` (with ".exe" added when it has no
// extension) in the folders of PATH.
bool ProgramOnPath(const std::string& name);

// The path of this program's executable; empty when Windows does not tell it.
std::string ExecutablePath();

// The command line that gives each of `words` to the child as one argument.
std::wstring QuotedCommandLine(const std::vector<std::string>& words);

}  // namespace kestrilon
