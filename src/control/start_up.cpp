// StartUp: the screen, the console channel and the backdrop, the five key
// events, the menu file, the grid, and the first highlight.
#include "control/program.h"
#include "menu/load_menu_file.h"
#include "platform/errors.h"
#include "screen/backdrop.h"
#include "screen/menu_grid.h"
#include "side_screens/help_screen.h"
#include "select/click_selection.h"
#include "select/navigation.h"

namespace kestrilon {
namespace {

constexpr std::string_view kBanner = "M a r r o w i c k   K E S T R I L N   Ver 3.00";
constexpr unsigned kLocationLoadMenu = 0x0100;

}  // namespace

void Program::BindHandlers() {
  Machine& m = machine_;
  m.BindKeyEvent(KeyEvent::kF1, [this] {
    machine_.state.events.help_active = true;
    ShowHelp(machine_);
    WaitAnyKey();
  });
  m.BindKeyEvent(KeyEvent::kDown, [this] { MoveDown(machine_); });
  m.BindKeyEvent(KeyEvent::kUp, [this] { MoveUp(machine_); });
  m.BindKeyEvent(KeyEvent::kRight, [this] { MoveRight(machine_); });
  m.BindKeyEvent(KeyEvent::kLeft, [this] { MoveLeft(machine_); });
  m.BindKeyEvent(KeyEvent::kClick, [this] { SelectClickedEntry(machine_); });
  for (KeyEvent event : kArmOrder) m.ArmKeyEvent(event);
}

void Program::LoadMenuFile() {
  step();
  std::unique_ptr<InputFile> file;
  int failure = machine_.host.files().open_for_reading(kMenuFileName, file);
  // A long file is read in steps, so signals and keys are served meanwhile.
  if (failure == 0) failure = ReadMenuLines(*file, machine_.state.menu, [this] { step(); });
  if (failure != 0) throw FatalError{failure, kLocationLoadMenu};
}

void Program::StartUp() {
  Machine& m = machine_;
  m.SetColour(0, 3);
  m.ClearScreen();
  m.MoveCursor(5, 19);
  m.PrintText(kBanner);
  m.OpenConsoleChannel();
  step();
  m.state.HighlightColour = Colour{30, 0};
  step();
  BuildBackdrop(m.state.BackdropText);
  m.WriteConsoleChannel(m.state.BackdropText);
  BindHandlers();
  LoadMenuFile();
  PadTitles(m.state.menu);
  DrawMenuGrid(m);
  ResetSelection(m);
}

}  // namespace kestrilon
