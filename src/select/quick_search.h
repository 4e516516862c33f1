// Type-ahead search: every polled key other than Enter and Esc walks the
// highlight down with MoveDown until it rests on the next entry whose title
// begins with the search text, or, failing that, runs to the last entry and
// jumps back to entry 1.
#pragma once

#include "screen/machine.h"

namespace kestrilon {

// Where the key loop goes on after a search.
enum class Resume {
  kPollStep,  // a title was found: poll again, search text and idle count kept
  kLoopTop,   // the search failed: entry 1 is selected again, the loop starts over
};

// Reads the key from state.KeyText.
Resume QuickSearch(Machine& m);

}  // namespace kestrilon
