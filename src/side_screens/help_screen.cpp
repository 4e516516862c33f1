// ShowHelp: the F1 handler's screen. Clears to black on green, chirps and
// writes the sixteen help lines one a row from the top. Nothing is saved:
// the restart that ends the help screen rebuilds everything.
#include "side_screens/help_screen.h"

namespace kestrilon {
namespace {

constexpr int kHelpFg = 0, kHelpBg = 2;

}  // namespace

const std::array<std::string_view, 16> HelpText = {
    "",
    "",
    "      -----------------------Kestrilon HELP File ----------------------",
    "",
    "      To make a selection, use the arrow keys to find the appropriate",
    "      application to run and then press <Enter>.. The selected application",
    "      will then begin.",
    "",
    "      An Alpha-Quik-Search can also be performed, in one of two ways.",
    "",
    "      The first is to type the first letter of the application. This will",
    "      cycle to each location that begins with that letter. <Enter> to run.",
    "",
    "      The second is to continue typing the Application name, and Kestrilon",
    "      will soon find it. Then press <Enter>, and the selected application",
    "      will be run.",
};

void ShowHelp(Machine& m) {
  m.state.shows = ScreenShows::kHelp;
  m.SetColour(kHelpFg, kHelpBg);
  m.ClearScreen();
  m.PlayChirp();
  // One print a line: an arrow handler delivered before a print has had
  // the print cursor and colour restored, so each line still lands on its
  // own row in black on green.
  for (std::string_view line : HelpText) m.PrintText(line, true);
  // The focus goes just after the text's last character.
  m.without_step().SetFocus(static_cast<int>(HelpText.size()), static_cast<int>(HelpText.back().size()) + 1);
}

}  // namespace kestrilon
