// Leaving the menu: the launch writes the highlighted entry's commands into
// C:AUTOEXE.BAT (asking first for a parameter when its title holds "-"),
// the quit writes autoexe.bat. Both clear the screen and end the program;
// the calling script runs the file.
#pragma once

#include <string>

#include "launch/answer_words.h"
#include "screen/machine.h"

namespace kestrilon {

inline constexpr std::string_view kLaunchFileName = "C:AUTOEXE.BAT";
inline constexpr std::string_view kQuitFileName = "autoexe.bat";

// Thrown when Ctrl+C (or Ctrl+Break) ends the parameter entry.
struct BreakSignal {};

// Both return the program's exit status (0).
int LaunchSelected(Machine& m);
int QuitToDos(Machine& m);

void PromptParameter(Machine& m);
// Reads the answer for `place`: keys whose characters cannot reach the
// command there as typed are refused.
Answer LineEntry(Machine& m, const AnswerPlace& place);

}  // namespace kestrilon
