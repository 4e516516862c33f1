// The machine the program runs on, as the program sees it: the text screen
// with its print cursor and colour, the console device, the keyboard's
// type-ahead queue, the speaker's timeline, and the program's variables
// (ProgramState). Its public member functions are the screen, keyboard and
// sound services; each begins with one step of the step hook. Their
// step-free forms are private and reached only through without_step().
// Failures throw FatalError.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/key.h"
#include "platform/pc.h"
#include "platform/text_screen.h"
#include "platform/utf8.h"
#include "screen/console_device.h"
#include "screen/key_events.h"
#include "screen/program_state.h"
#include "screen/step_hook.h"

namespace kestrilon {

struct Tone {
  double frequency_hz;
  double duration_ticks;
};
inline constexpr Tone kButtonClick{854, 0.05};
inline constexpr Tone kStepTone{1854, 0.05};
inline constexpr Tone kPromptTone{864, 1};
// The beep of a key refused because the type-ahead queue is full.
inline constexpr Tone kTypeAheadFullBeep{880, 1};
inline constexpr double kChirpFirstHz = 300, kChirpStepHz = 125, kChirpLastHz = 600;

// Where the print services write next and in which colour.
struct PrintState {
  int fg = 7;  // 0-31; 16-31 blink
  int bg = 0;  // 0-15; the cell takes it modulo 8
  int row = 1;
  int col = 1;
  // A character was written in column 80: the next one goes to column 1 of
  // the next row.
  bool wrap_pending = false;
};

inline constexpr std::size_t kConsoleRecordBytes = 4000;
// The type-ahead queue holds this many keys, as the PC's keyboard buffer
// does: a key typed while it is full is refused with a beep. A paste of any
// length thus leaves at most this many keys to act on, and an Esc typed
// after it acts once they are done.
inline constexpr std::size_t kTypeAheadLimit = 15;
// Keys of one burst waiting for a trapped key before them to be dealt with
// (not yet in the queue): more than this are dropped.
inline constexpr std::size_t kHeldArrivalsLimit = 1024;

class Machine {
 public:
  class WithoutStep;

  Machine(Host& host, StepHook& hook);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host;
  ConsoleDevice console;
  ProgramState state;
  // The exact bytes of the batch file this run put in place, once it has
  // been committed; the host hands them to the calling script. Not part of
  // ProgramState: nothing follows a commit but the end of the program.
  std::optional<std::string> committed_batch;

  // What the services have made, to be read: only the services change them.
  const TextScreen& screen = screen_;
  const PrintState& print = print_;
  const std::deque<Key>& typeahead = typeahead_;

  // One step of the program's own work between services (every service
  // below takes its own).
  void Step() { hook_.step(); }

  // Print services.
  void SetColour(int fg, int bg);
  void MoveCursor(int row, int col);
  void PrintText(std::string_view text, bool line_end = false);
  // PrintText for the menu file's own text (titles, commands): code page 437
  // bytes exactly as PrintText shows them, or, when the menu is UTF-8, its
  // characters, a wide one taking two cells.
  void PrintMenuText(std::string_view text);
  void ClearScreen();

  // Sound. PlayTone waits for the tone before to end, starts this one and
  // returns while it sounds.
  void PlayTone(double frequency_hz, double duration_ticks);
  void PlayTone(Tone tone) { PlayTone(tone.frequency_hz, tone.duration_ticks); }
  void PlayChirp();
  void StopTone();                 // silences at once and forgets the timeline
  Micros tone_end() const { return tone_end_; }

  // Keyboard. PollKey never waits: "", one character, or "\0" and a scan code.
  std::string PollKey();
  void BindKeyEvent(KeyEvent event, std::function<void()> handler);
  void ArmKeyEvent(KeyEvent event);
  // Takes the keys that arrived from the host: a key whose event is armed
  // sets its pending flag, every other key joins the type-ahead queue. A
  // mouse press goes by what it means where it lands (mouse_press.h) when
  // its turn comes. Called by the step hook; never delivers anything itself.
  //
  // Keys that came in one read are taken in the order they came, each on
  // its own: a trapped key that follows another waits until that one has
  // been dealt with (an ordinary key read from the queue, a trapped press
  // delivered and its handler returned), so two Downs move twice and Right
  // then Up runs Right first. Keys from separate reads are taken at once, so
  // presses that arrive while a step or a handler runs still count as one.
  void CollectKeys();
  // For a place that is about to wait for the user: takes the keys whose
  // turn has come, or when none has, every key still waiting for the one
  // before it, as if each had come on its own (in such a place nothing else
  // would ever let them through). Returns whether it took any.
  bool TakeWaitingArrivals();
  // Puts a key at the end of the type-ahead queue, as if it had been typed.
  // While a key is awaited with ReadKey (the line entry) a burst is read as
  // it comes, up to kHeldArrivalsLimit keys; otherwise the queue holds
  // kTypeAheadLimit. When the queue is full the key is refused with kTypeAheadFullBeep, at
  // once; beeps never queue, so a key refused while the beep sounds, or
  // before a key has been read from the queue since, is refused in silence.
  void TypeAhead(const Key& key);
  // Blocks until a key arrives or `deadline`, unless a key is already waiting
  // in the queue or an event could be delivered.
  void WaitForInput(Micros deadline);
  // Throws away every key typed and not yet read.
  void DiscardKeys();

  // The console channel: the console device opened as a file with a record
  // of 4000 bytes; a write longer than that fails with "FIELD overflow".
  void OpenConsoleChannel();
  void CloseConsoleChannel();
  void WriteConsoleChannel(std::string_view text);

  // Runs `steps` empty steps (each gives pending events their chance), paced
  // so that all of them take about `length` of the host's clock. Between
  // events it blocks instead of spinning.
  void PacedPause(long steps, Micros length);

  // Print state and colour saved around a handler that interrupts other output.
  PrintState SavePrintState() const { return print_; }
  void RestorePrintState(const PrintState& saved) { print_ = saved; }

  // The services' step-free forms, for an operation that waits and so must
  // not let trapped presses in (the line entry, the fatal report's last
  // key): m.without_step().WriteText(...).
  WithoutStep without_step();

 private:
  // The step-free forms themselves, reached through WithoutStep.
  void WriteText(std::string_view text);      // PrintText without its step or line end
  void WriteMenuText(std::string_view text);  // PrintMenuText without its step
  void NewLine();                             // column 1 of the next row; scrolls below row 24
  void ScrollTextArea();                      // rows 1 to 24 up one, row 24 blanked
  Cell BlankCell() const;                     // a blank in the current colour
  // Puts a tone of `length` on the timeline without a range check: waits
  // for the tone before, starts this one and returns.
  void StartTone(double frequency_hz, Micros length);
  // Waits for one key, taking arrivals as TakeWaitingArrivals does, and
  // reads it from the queue.
  Key WaitForKey();
  // Reads the oldest key from the queue, which must not be empty.
  Key TakeQueuedKey();

  void PutChar(unsigned char ch);
  void AdvanceCursor();
  void StartRowFor(std::size_t cells);
  void PutGlyph(const TextGlyph& glyph);

  // The armed event a key is trapped by, if any.
  std::optional<KeyEvent> TrappingEvent(const Key& key) const;
  bool IsTrapped(const Key& key) const { return TrappingEvent(key).has_value(); }
  void TakeKey(const Key& key);
  // A mouse press that no armed event traps: Enter (or a key whose event
  // is not armed yet) joins the queue, a click where the screen waits for
  // any key is noted for that wait, anything else is dropped.
  void TakeUntrappedPress(const Key& press);
  // Takes the waiting keys whose turn has come; returns whether there were any.
  bool TakeArrivalsInOrder();
  // Whether the key taken last has been dealt with, so a trapped key that
  // came right after it may be taken.
  bool LastKeyDealtWith() const;

  StepHook& hook_;
  TextScreen screen_;
  PrintState print_;
  std::deque<Key> typeahead_;
  KeyArrivals arrived_;
  std::deque<KeyArrival> waiting_;  // arrived, not yet taken, oldest first
  std::optional<KeyEvent> last_trapped_;  // the event of the key taken last, if it was trapped
  Micros tone_end_ = 0;
  Micros beep_end_ = 0;  // when the beep of a refused key ends
  // A key has been refused with a beep, and no key read from the queue
  // since the beep ended.
  bool refusal_beeped_ = false;
  // WaitForKey is reading: keys are taken as they come, up to
  // kHeldArrivalsLimit of one burst.
  bool reading_keys_ = false;
};

// The step-free forms: the same effects as the services of those names, but
// no step, so no trapped press is delivered while they run.
class Machine::WithoutStep {
 public:
  void WriteText(std::string_view text) { m_.WriteText(text); }
  void WriteMenuText(std::string_view text) { m_.WriteMenuText(text); }
  void NewLine() { m_.NewLine(); }
  void ScrollTextArea() { m_.ScrollTextArea(); }
  Cell BlankCell() const { return m_.BlankCell(); }
  // PlayTone of an exact length, with no range check.
  void PlayTone(double frequency_hz, Micros length) { m_.StartTone(frequency_hz, length); }
  // Blocks until a key is typed and reads it.
  Key ReadKey() { return m_.WaitForKey(); }
  // The cell a hidden cursor stands on (TextScreen::set_focus); marking it
  // is no service of its own and takes no step.
  void SetFocus(int row, int col) { m_.screen_.set_focus(row, col); }
  // The screen and the print cursor, for an operation that draws its own
  // text (the line entry's echo).
  TextScreen& screen() { return m_.screen_; }
  PrintState& print() { return m_.print_; }

 private:
  friend class Machine;
  explicit WithoutStep(Machine& m) : m_(m) {}
  Machine& m_;
};

inline Machine::WithoutStep Machine::without_step() { return WithoutStep(*this); }

}  // namespace kestrilon
