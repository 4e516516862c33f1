// Which fields of an entry hold its commands, and where a typed parameter
// goes: the one rule that the launch, the parameter prompt and
// `kestrilon --check` share.
#pragma once

#include <string>

#include "menu/menu_table.h"

namespace kestrilon {

// Fields 2 to 10 are command lines.
inline constexpr int kFirstCommandField = 2;

// A free field, or the X that ends an entry's commands (compared exactly).
bool EndsCommands(const std::string& field);

// The first command field of `entry` that ends its commands, or 0 when all
// nine are taken. The typed parameter is appended to the field before it.
int CommandsEndField(const MenuTable& table, int entry);

}  // namespace kestrilon
