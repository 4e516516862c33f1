// PromptParameter: for a title holding "-", the command that comes before
// the first free or X field is shown on the top row in black on grey, and
// the typed answer is appended to it in the menu table.
#include "handoff/launch.h"

namespace kestrilon {
namespace {

constexpr int kFirstCommandField = 2;

// A free field, or the X that ends an entry's commands (compared exactly).
bool EndsCommands(const std::string& field) { return field.empty() || field == "X" || field == "x"; }

}  // namespace

void PromptParameter(Machine& m) {
  m.PlayTone(kPromptTone);
  m.SetColour(0, 7);
  m.MoveCursor(1, 1);
  const int entry = m.state.selection.SelIndex;
  int end_field = 0;
  for (int field = kFirstCommandField; field <= kFieldsPerEntry; ++field) {
    m.hook.step();
    if (EndsCommands(m.state.menu.Field(entry, field))) {
      end_field = field;
      break;
    }
  }
  m.hook.step();
  if (end_field == 0) return;
  std::string& command = m.state.menu.Field(entry, end_field - 1);
  m.PrintText(command);
  const std::string answer = LineEntry(m);
  // A help screen asked for while the line was typed takes over here, before
  // anything is appended.
  m.hook.step();
  command += ' ';
  command += answer;
}

}  // namespace kestrilon
