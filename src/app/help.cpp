/*
 * Prints the whole help as one formatted text on standard output. The text is fixed but for six
 * gaps: three take wording chosen at compile time for the platform, and three take paths worked
 * out on this machine when the help is asked for. The paths are only looked up, so printing the
 * help creates no folder and no file.
 */
#include "app/help.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/places.h"

namespace kestrilon {
namespace {

// The lines of the help that differ between the platforms.
#if defined(_WIN32)
constexpr const char* kScriptName = "X.BAT";
// Wording for the help only: the editors really tried are in the list of the same name in
// editor_command.h, so a change there has to be repeated here by hand. Including that header here
// would make the bare name ambiguous, as both stand in the same namespace.
constexpr const char* kDefaultEditors = "notepad";
constexpr const char* kDriveCHelp = "Windows' own drive C";
#else
constexpr const char* kScriptName = "kestrilon.sh";
constexpr const char* kDefaultEditors = "editor, nano or vi";
// Read inside "directory that stands for drive C (default: ...)", so the word directory is not
// repeated here.
constexpr const char* kDriveCHelp = "current";
#endif

}  // namespace

// The exit numbers in the text are typed out, not taken from constants: 1 and 2 repeat
// kNoTerminalStatus and kUsageStatus of run_menu.h, and 128+N repeats the sum in RunMenuWith,
// where signal 15 gives 143. A change to one of those needs a change to the text too.
void PrintHelp() {
  // For a program at /opt/k/bin/kestrilon outside Windows, the first place tried is
  // /opt/k/share/kestrilon/kestrilon.sh.
  const std::optional<std::string> script = CallingScriptPath();
  // A script that is not found does not stop the help: its line then says where an install would
  // put it. The string is named because printf gets a pointer into it, which must stay valid
  // through the call.
  const std::string script_line =
      script ? *script : "not found (cmake --install puts it in " + CallingScriptInstallPath() + ")";
  // The arguments fill the %s gaps strictly in order, so a gap added or moved needs the same
  // change in the list at the end, and a plain percent sign in the text has to be written %%.
  // Paths go in as arguments, so a percent sign in a folder's name prints as it is. The strings
  // that MenuFolder() and StateFolder() return are temporaries, which last until the printf call
  // has ended.
  std::printf(
      "Usage: kestrilon [-h | --help | -V | --version]\n"
      "       kestrilon [--menu FILE] [--hand-off-fd N | --hand-off-file PATH]\n"
      "       kestrilon [--menu FILE] --check [FILE]\n"
      "       kestrilon [--menu FILE] --edit\n"
      "\n"
      "A full-screen application launcher for terminals. It shows the entries of\n"
      "MENU.DAT in the current directory as buttons; pick one with the arrow keys or\n"
      "by typing the start of its title, then press Enter. Kestrilon writes the\n"
      "entry's commands into C:AUTOEXE.BAT (Esc writes autoexe.bat) and exits; the\n"
      "calling script (%s, the X command) runs what it wrote.\n"
      "\n"
      "  -h, --help      show this help\n"
      "  -V, --version   show the version and the licence\n"
      "  --menu FILE, --menu=FILE\n"
      "                  read the menu from FILE instead of MENU.DAT of the\n"
      "                  current directory; the batch files still go to drive C\n"
      "                  and the current directory\n"
      "  --check [FILE], --check=FILE\n"
      "                  read FILE (default: the --menu file, else MENU.DAT) as\n"
      "                  the menu does and print what it will show, with\n"
      "                  warnings; exit 0 when it reads cleanly, 1 when it\n"
      "                  warned, the error's number (53 File not found, ...)\n"
      "                  when it cannot read the file\n"
      "  --edit          open the menu file (the --menu file, else MENU.DAT) in\n"
      "                  $VISUAL, else $EDITOR, else %s; a missing\n"
      "                  file starts as a copy of the example menu. Then check\n"
      "                  it, and offer to edit again while it has warnings;\n"
      "                  exit 0 when it is clean or kept as it is\n"
      "  --hand-off-fd N, --hand-off-fd=N\n"
      "                  once the batch file is written, write its exact bytes to\n"
      "                  open descriptor N too (only when the exit status is 0)\n"
      "  --hand-off-file PATH, --hand-off-file=PATH\n"
      "                  the same into PATH, an existing file of this user with\n"
      "                  mode 0600 (as mktemp makes it), which is emptied first\n"
      "\n"
      "MENU.DAT: one entry a line, a title and up to nine commands cut at commas.\n"
      "Lines end at CR (CR LF), or at LF in a file that holds no CR; a file of\n"
      "valid UTF-8 with characters beyond ASCII, or one that begins with a UTF-8\n"
      "byte-order mark, is UTF-8 text, any other code page 437.\n"
      "\n"
      "Keys: arrows move, letters search, Enter launches, Esc quits, F1 shows help.\n"
      "Enter is the carriage return only (Ctrl+J is an ordinary key); at most 15\n"
      "keys wait typed ahead, and one more is refused with a beep.\n"
      "Mouse: a click moves the highlight, a click on the highlighted entry or on the\n"
      "ENTER key launches, \"(F1) Help\" shows help, the wheel moves up and down.\n"
      "The window must be at least 80 x 24 (80 x 25 shows every row; at 80 x 24 the\n"
      "blank row 25 is left out).\n"
      "\n"
      "Settings (environment):\n"
      "  KESTRILON_DRIVE_C   directory that stands for drive C (default: %s)\n"
      "  KESTRILON_SOUND     auto (default), off, or wav:FILE to record the tones\n"
      "  KESTRILON_BLINK     software (default), terminal (the terminal's blink) or\n"
      "                      off (a steady highlight, yellow on black)\n"
      "  KESTRILON_MOUSE     on (default: clicks act on the menu) or off (the mouse\n"
      "                      is left to the terminal)\n"
      "  NO_COLOR            any value but the empty one: no colours\n"
      "  ESCDELAY            milliseconds to tell Esc from a key sequence, 0 to\n"
      "                      10000 (default 25; 100 over ssh); other values ignored\n"
      "An unknown KESTRILON_ value is warned about on standard error after the\n"
      "run, and the default is used (for KESTRILON_SOUND: silence).\n"
      "  LINES, COLUMNS      ignored: the window's real size is used\n"
      "  KESTRILON_PAUSE     read by X: on (default: after a failed command, wait for\n"
      "                      Enter before the menu returns), off or always\n"
      "\n"
      "Exit status: 0 a batch file was written; 1 no terminal; 2 bad option;\n"
      "130 Ctrl+C at the parameter prompt; 128+N signal N; otherwise the number of\n"
      "the error that ended the run (53 File not found, 76 Path not found, ...).\n"
      "\n"
      "On this machine:\n"
      "  menu folder       %s\n"
      "                    (where X reads MENU.DAT; KESTRILON_HOME names another)\n"
      "  state folder      %s\n"
      "                    (where X has the batch files written)\n"
      "  calling script    %s\n",
      kScriptName, kDefaultEditors, kDriveCHelp, MenuFolder().c_str(), StateFolder().c_str(), script_line.c_str());
}

}  // namespace kestrilon
