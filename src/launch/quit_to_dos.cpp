// QuitToDos: the chirp, then autoexe.bat, which only clears the screen and
// tells how to get back to the menu; a clear screen, and the program ends.
#include "launch/batch_file.h"
#include "launch/launch.h"

namespace kestrilon {
namespace {

constexpr std::string_view kFirstLine = "cls";
constexpr std::string_view kLastLine = "echo Type X to return to Main Menu";

constexpr unsigned kLocationCreate = 0x0280;
constexpr unsigned kLocationWriteFirst = 0x0290;
constexpr unsigned kLocationWriteLast = 0x02A0;
constexpr unsigned kLocationClose = 0x02B0;

}  // namespace

int QuitToDos(Machine& m) {
  NavigationHold hold(m.state.events);
  m.PlayChirp();
  BatchFile file(m, kQuitFileName, kLocationCreate);
  // From the step that creates the file on, F1 no longer shows the help
  // screen: the file is never left half written by an event.
  m.state.events.f1_dead = true;
  file.WriteLine(kFirstLine, kLocationWriteFirst);
  file.WriteLine(kLastLine, kLocationWriteLast);
  // The file is put in place before the screen is cleared, so a failure
  // shows its report over the menu like every other failing file step.
  file.Close(kLocationClose);
  m.SetColour(7, 0);
  m.ClearScreen();
  m.CloseConsoleChannel();
  return 0;
}

}  // namespace kestrilon
