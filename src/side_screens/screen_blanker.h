// The screen blanker, run twice by the key loop once the idle limit is
// reached: three chirps, a red warning box, a paced pause, a black screen.
#pragma once

#include <cstdint>

#include "screen/machine.h"

namespace kestrilon {

inline constexpr long kBlankPauseSteps = 89'000;
// The pause's steps are paced to about one second a pass.
inline constexpr Micros kBlankPauseMicros = 1'000'000;

void BlankScreen(Machine& m);
// Frames the rectangle with double lines in the current colours.
void DrawDoubleBox(Machine& m, std::int16_t left, std::int16_t right, std::int16_t top, std::int16_t bottom);
void BlankPause(Machine& m);

}  // namespace kestrilon
