/*
 * Scans an entry's command fields upward and stops at the first gap or X, leaving later fields
 * unexamined.
 */
#include "menu/command_fields.h"

namespace kestrilon {

bool EndsCommands(const std::string& field) { return field.empty() || field == "X" || field == "x"; }

int CommandsEndField(const MenuTable& table, int entry) {
  for (int field = kFirstCommandField; field <= kFieldsPerEntry; ++field)
    if (EndsCommands(table.Field(entry, field))) return field;
  return 0;
}

}  // namespace kestrilon
