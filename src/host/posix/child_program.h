// Running another program, as --edit runs the editor: by its words (the
// program and its arguments, no shell between), with this process's
// standard streams and environment, waiting until it ends.
#pragma once

#include <string>
#include <vector>

namespace kestrilon {

// Runs `words` (words[0] searched on PATH unless it holds a '/'). The child
// starts with the default actions of the signals this program ignores or
// catches, and this program ignores Ctrl+C and Ctrl+\ meanwhile, as
// system() does, so that they reach the child alone. Returns the child's
// exit status, 128 + N when signal N ended it, or -1 with the reason in
// `why_not` when it could not be started.
int RunChildProgram(const std::vector<std::string>& words, std::string& why_not);

// Whether `name` is an executable file in a folder of PATH (or, when it
// holds a '/', at that path).
bool ProgramOnPath(const std::string& name);

// The path of this program's executable (/proc/self/exe); empty when the
// system does not tell it.
std::string ExecutablePath();

}  // namespace kestrilon
