// The traps of a menu line that `kestrilon --check` names: things that read
// without error but do not do what their author most likely meant. Each is
// one line saying what will happen.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_table.h"

namespace kestrilon {

// Shows a field's text as the report prints it (quoted, control bytes
// escaped).
using PrintableText = std::function<std::string(std::string_view)>;

// The lines of `bytes` as the program reads them (at most 60), before they
// are cut into fields. `bytes` must be a file the program reads without
// error.
std::vector<std::string> MenuLinesOf(std::string_view bytes);

// The traps of entry `entry`, read from `line`: the answer that reaches no
// command, a comma inside a command, fields past the tenth, control
// characters in the title, a title only its first letter of which can be
// typed, an entry with no command.
std::vector<std::string> EntryTraps(const MenuTable& table, int entry, std::string_view line,
                                    const PrintableText& printable);

}  // namespace kestrilon
