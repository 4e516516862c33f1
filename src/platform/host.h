// The Host interface: everything the core needs from the machine it runs on.
// The core (menu/ screen/ select/ launch/ side_screens/ control/) reaches the
// terminal, the speaker, the clock and the files only through these classes;
// host/ implements them for a real machine and tests/ with a fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/key.h"
#include "platform/termination.h"
#include "platform/text_screen.h"

namespace kestrilon {

// Time on the host's steady clock, in microseconds.
using Micros = std::int64_t;
inline constexpr Micros kNever = std::numeric_limits<Micros>::max();

// A terminal may end the run from inside the core: collect_keys,
// wait_for_key and sleep_until throw TerminationRequest (platform/
// termination.h) when a termination signal came or the terminal went away.
// It unwinds every core frame; the core never catches it, and main() restores
// the terminal and exits with 128 + its number.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // The screen to show. The core keeps it current; the terminal repaints
  // from it (by difference) whenever it waits for a key or for long, and
  // during busy work (short tone waits included) at most every 16 ms.
  virtual void attach(const TextScreen& screen) = 0;

  // Called once at every step of the program's work. Appends the keys that
  // have arrived since the last call, oldest first, each marked when it came
  // in the same read as the key before it. Never blocks.
  virtual void collect_keys(KeyArrivals& out) = 0;

  // Repaints, then blocks until a key has arrived (one that the next
  // collect_keys will return) or the clock reaches `deadline`. Returns at
  // once when a key is already there.
  virtual void wait_for_key(Micros deadline) = 0;

  // Blocks until the clock reaches `deadline`, repainting first unless the
  // wait is shorter than the busy-work interval and the last paint recent
  // (so a grid of 1.7 ms clicks builds up in a few frames, not sixty).
  // Keys that arrive meanwhile wait for the next collect_keys.
  virtual void sleep_until(Micros deadline) = 0;

  // Throws away every key that has arrived and not yet been collected.
  virtual void discard_keys() = 0;

  // Whether standard input / standard output are the terminal the screen is on.
  virtual bool stdin_is_console() = 0;
  virtual bool stdout_is_console() = 0;

  // Writes to standard output. When standard output is the console, the text
  // is kept and written once the terminal has been restored at exit, so the
  // user still reads it on the normal screen. False when the text could not
  // be written (a closed pipe, a full disk).
  virtual bool write_stdout(std::string_view text) = 0;

  // Whether the calling script's shell reads the character of `key` (an
  // ordinary key: its code page 437 byte; a Unicode key: its UTF-8) as the
  // character typed, when those bytes are written into a batch file. The
  // parameter prompt refuses the keys it does not carry rather than hand the
  // command a different character. ASCII is carried everywhere.
  virtual bool carries_typed(const Key& key) const = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds a square wave of `frequency_hz` from `start` (the clock's now) for
  // `length`. The core keeps the timeline: it calls this only once the tone
  // before has ended, so a speaker never has to queue more than one tone.
  virtual void play(double frequency_hz, Micros start, Micros length) = 0;
  // Stops whatever sounds, at once.
  virtual void silence() = 0;
};

// Files are named as DOS names them ("MENU.DAT", "C:AUTOEXE.BAT"). Results
// are the program's error numbers: 0 for success, 53 "File not found" etc.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; 0 at the end of the file. Sets `error` on failure.
  virtual std::size_t read(char* buffer, std::size_t size, int& error) = 0;
};

class OutputFile {
 public:
  // Destroying a file that was not committed leaves the old file (if any)
  // untouched and removes what was written.
  virtual ~OutputFile() = default;
  virtual int write(std::string_view bytes) = 0;
  // Puts the written bytes in place of the old file in one piece.
  virtual int commit() = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual int open_for_reading(std::string_view dos_name, std::unique_ptr<InputFile>& file) = 0;
  virtual int create_replacing(std::string_view dos_name, std::unique_ptr<OutputFile>& file) = 0;
};

// The command interpreter that runs the batch files this machine's calling
// script hands over: a POSIX shell (shell/kestrilon.sh) or cmd.exe (X.BAT).
// It decides how a typed answer is written so that it reaches the command
// literally.
enum class CommandShell { kPosix, kCmd };

class Host {
 public:
  virtual ~Host() = default;
  virtual Terminal& terminal() = 0;
  virtual Speaker& speaker() = 0;
  virtual Files& files() = 0;
  virtual Micros now() = 0;
  virtual CommandShell command_shell() const = 0;
};

}  // namespace kestrilon
