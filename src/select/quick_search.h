// Type-ahead search: every polled key other than Enter and Esc walks the
// highlight down with MoveDown until it rests on the next entry whose title
// begins with the search text, or, failing that, runs to the last entry and
// jumps back to entry 1.
#pragma once

#include <string>

#include "screen/machine.h"

namespace kestrilon {

// Where the key loop goes on after a search.
enum class Resume {
  kPollStep,  // a title was found: poll again, search text and idle count kept
  kLoopTop,   // the search failed: entry 1 is selected again, the loop starts over
};

// `key` is the key the key loop polled: one character, or "\0" and a
// scan code.
Resume QuickSearch(Machine& m, std::string key);

}  // namespace kestrilon
