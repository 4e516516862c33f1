// What a mouse press means where it lands, given what the screen shows.
// The keyboard routes each press by this meaning: a key (Enter, F1, Down,
// Up) goes the way the key itself would, a click on an entry's button
// raises the click event, a click where the screen waits for any key
// counts as that key, and everything else is ignored.
#pragma once

#include <optional>

#include "platform/key.h"
#include "screen/program_state.h"

namespace kestrilon {

enum class PressMeaning { kNothing, kEntryClick, kEnter, kF1, kDown, kUp, kAnyKey };

// On the menu screen (and outside the blanker's box while it stands over
// the menu): the title row of an entry's button is that entry; the ENTER
// key picture at the lower right (rows 17 to 21, columns 61 to 74) is
// Enter; the words "(F1) Help" of the hint panel are F1. On the help
// screen, in the blanker's box and on the dark screen a left click is any
// key. The wheel is Up and Down everywhere. At the parameter prompt nothing
// counts.
PressMeaning MeaningOfPress(const ProgramState& state, const Key& press);

// The key a meaning stands for: Enter, F1, Down or Up; nothing for the others.
std::optional<Key> KeyOfPress(PressMeaning meaning);

}  // namespace kestrilon
