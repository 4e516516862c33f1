// LaunchSelected: the highlighted entry's commands into C:AUTOEXE.BAT,
// between "CLS" and the line that tells how to get back to the menu; then
// a clear screen in light grey on black, and the program ends.
#include "launch/batch_file.h"
#include "launch/launch.h"
#include "menu/command_fields.h"

namespace kestrilon {
namespace {

constexpr std::string_view kFirstLine = "CLS";
constexpr std::string_view kLastLine = "echo Type X to Return to Main Menu";

constexpr unsigned kLocationCreate = 0x0200;
constexpr unsigned kLocationWriteFirst = 0x0210;
constexpr unsigned kLocationWriteCommand = 0x0220;
constexpr unsigned kLocationWriteLast = 0x0230;
constexpr unsigned kLocationClose = 0x0240;

}  // namespace

int LaunchSelected(Machine& m) {
  // The launch works on the entry for which Enter was pressed: the arrows
  // wait until the program has ended.
  NavigationHold hold(m.state.events);
  m.Step();
  const int entry = m.state.selection.SelIndex;
  m.Step();
  if (m.state.menu.Title(entry).find('-') != std::string::npos) PromptParameter(m);

  BatchFile file(m, kLaunchFileName, kLocationCreate);
  // From the step that creates the file on, F1 no longer shows the help
  // screen: the file is never left half written by an event.
  m.state.events.f1_dead = true;
  file.WriteLine(kFirstLine, kLocationWriteFirst);
  for (int field = kFirstCommandField; field <= kFieldsPerEntry; ++field) {
    m.Step();
    const std::string& command = m.state.menu.Field(entry, field);
    if (!command.empty()) file.WriteLine(command, kLocationWriteCommand);
  }
  file.WriteLine(kLastLine, kLocationWriteLast);
  file.Close(kLocationClose);
  m.CloseConsoleChannel();

  m.SetColour(7, 0);
  m.ClearScreen();
  return 0;
}

}  // namespace kestrilon
