#include "host/posix/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#define NCURSES_NOMACROS
#include <curses.h>

#include "host/common/cp437.h"
#include "host/posix/blink_toggle_writer.h"
#include "host/common/narrow_glyphs.h"
#include "host/posix/plain_tty.h"
#include "host/common/mouse_report.h"
#include "host/common/restore_at_exit.h"
#include "host/posix/colour_terminal.h"
#include "host/posix/description_colours.h"
#include "host/posix/signals.h"
#include "host/posix/write_all.h"
#include "host/posix/terminal_palette.h"
#include "host/common/steady_clock.h"
#include "host/common/terminal_cursor.h"
#include "platform/termination.h"

namespace kestrilon {
namespace {

// PC colours 7 and 0: what DOS leaves on a screen it has not drawn.
constexpr int kPcLightGrey = 7;
constexpr int kPcBlack = 0;

using ExitRestore = RestoreAtExit<TerminalHost>;

BlinkMode RendererBlink(BlinkSetting setting) {
  switch (setting) {
    case BlinkSetting::kTerminal: return BlinkMode::kTerminal;
    case BlinkSetting::kOff: return BlinkMode::kSteady;
    case BlinkSetting::kSoftware: break;
  }
  return BlinkMode::kSoftware;
}

// A terminfo string, or nothing when the terminal has none.
const char* Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
  return value;
}

// Whether `fd` is the terminal the process runs on. An fd of /dev/tty itself
// reports /dev/tty's own device number, not the terminal's, so the test is
// whether `fd` is the controlling terminal of this session: only that
// terminal has a foreground process group for this process. (tcgetsid says
// the same, but valgrind cannot see what its ioctl writes and reports the
// result as uninitialised.)
bool IsControllingTerminal(int fd) { return isatty(fd) && tcgetpgrp(fd) != -1; }

// With no locale configured at all the C locale has no multi-byte
// characters, and no glyph beyond ASCII could be shown or typed. Terminals
// today are UTF-8, so that case takes the C locale's UTF-8 form.
void ChooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr && std::strcmp(codeset, "ANSI_X3.4-1968") == 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
  }
}

// Whether the locale's character set can show every code page 437 glyph:
// UTF-8 can; ISO-8859-1 or plain ASCII cannot.
bool LocaleShowsAllGlyphs() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Whether the locale's character set has `glyph`.
bool LocaleHas(wchar_t glyph) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, glyph, &state) != static_cast<std::size_t>(-1);
}

// One cell's glyph in curses' form. In a locale that lacks the glyph, its
// line-drawing form (through the terminal's alternate character set) or
// its nearest ASCII character.
void SetGlyph(cchar_t& cell, char32_t glyph, attr_t attributes, short pair, bool narrow_locale) {
  const wchar_t wide = static_cast<wchar_t>(glyph);
  if (!narrow_locale || LocaleHas(wide)) {
    const wchar_t text[2] = {wide, L'\0'};
    setcchar(&cell, text, attributes, pair, nullptr);
    return;
  }
  const NarrowGlyph narrow = NarrowGlyphFor(glyph);
  if (narrow.solid) {
    const wchar_t blank[2] = {L' ', L'\0'};
    setcchar(&cell, blank, attributes ^ A_REVERSE, pair, nullptr);
    return;
  }
  if (narrow.line_drawing != 0) {
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t line_attributes = A_NORMAL;
    short ignored_pair = 0;
    getcchar(NCURSES_WACS(static_cast<unsigned char>(narrow.line_drawing)), text, &line_attributes, &ignored_pair,
             nullptr);
    setcchar(&cell, text, attributes | (line_attributes & A_ALTCHARSET), pair, nullptr);
    return;
  }
  const wchar_t text[2] = {static_cast<wchar_t>(narrow.ascii), L'\0'};
  setcchar(&cell, text, attributes, pair, nullptr);
}

attr_t AttributesOf(const CursesLook& look) {
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.blink) attributes |= A_BLINK;
  return attributes;
}

}  // namespace

// Draws renderer runs into stdscr through the code page 437 glyph table, at
// the places the view gives the screen's cells; or, capturing, into a
// toggle's cells instead.
class CursesSink : public RunSink {
 public:
  CursesSink(ColourMode mode, const ScreenView& view, bool narrow_locale)
      : mode_(mode), view_(view), narrow_locale_(narrow_locale) {}

  // Draws into `cells` rather than stdscr, until called with nothing.
  void capture(ToggleCells* cells) { capture_ = cells; }

  void draw_run(int row, int col, RunStyle style, std::string_view bytes) override {
    const std::optional<TerminalPosition> at = view_.TerminalPositionOf(ScreenCell{row, col});
    if (!at) return;
    const CursesLook look = LookFor(mode_, style.fg, style.bg, style.blink);
    const attr_t attributes = AttributesOf(look);
    cchar_t cells[TextScreen::kCols] = {};
    const int count = static_cast<int>(std::min<std::size_t>(bytes.size(), TextScreen::kCols));
    for (int i = 0; i < count; ++i) {
      SetGlyph(cells[i], Cp437Glyph(static_cast<std::uint8_t>(bytes[i])), attributes, look.pair, narrow_locale_);
    }
    put(*at, cells, count);
  }

  void draw_char(int row, int col, RunStyle style, char32_t ch, int cells) override {
    // A character the locale cannot show in the cells the screen gives it
    // (a width the terminal counts differently, no such glyph) becomes a
    // question mark in each, so that nothing after it moves.
    if (wcwidth(static_cast<wchar_t>(ch)) != cells) {
      draw_run(row, col, style, std::string(static_cast<std::size_t>(cells), '?'));
      return;
    }
    const std::optional<TerminalPosition> at = view_.TerminalPositionOf(ScreenCell{row, col});
    if (!at) return;
    const CursesLook look = LookFor(mode_, style.fg, style.bg, style.blink);
    const wchar_t glyph[2] = {static_cast<wchar_t>(ch), L'\0'};
    cchar_t cell{};
    setcchar(&cell, glyph, AttributesOf(look), look.pair, nullptr);
    put(*at, &cell, 1);
  }

 private:
  void put(TerminalPosition at, const cchar_t* cells, int count) {
    if (capture_ != nullptr) {
      capture_->runs.push_back(ToggleCells::Run{at, static_cast<int>(capture_->cells.size()), count});
      capture_->cells.insert(capture_->cells.end(), cells, cells + count);
      return;
    }
    // Drawn in place: no cursor advance, no wrapping, no scrolling at the
    // bottom right corner.
    mvwadd_wchnstr(stdscr, at.row, at.col, cells, count);
  }

  ColourMode mode_;
  const ScreenView& view_;
  bool narrow_locale_;
  ToggleCells* capture_ = nullptr;
};

// A blink toggle's runs as the renderer hands them, recorded without
// drawing anything. Their record (`key`) is compared whole with the phases
// written before, which nearly every toggle repeats.
class ToggleRecorder : public RunSink {
 public:
  void begin_frame(const ScreenView& view) {
    view_ = &view;
    key.clear();
    runs_.clear();
    // Where the screen sits is part of the record: the same runs elsewhere
    // in the window are other bytes.
    const std::int32_t place[] = {view.first_row, view.origin.row, view.origin.col};
    key.append(reinterpret_cast<const char*>(place), sizeof place);
  }
  const ScreenView& view() const { return *view_; }

  void draw_run(int row, int col, RunStyle style, std::string_view bytes) override {
    add(row, col, style, 0, 0, bytes);
  }
  void draw_char(int row, int col, RunStyle style, char32_t ch, int cells) override {
    add(row, col, style, ch, cells, {});
  }

  // Draws the recorded runs into `sink`.
  void replay(RunSink& sink) const {
    for (const Recorded& run : runs_) {
      if (run.cells == 0) {
        sink.draw_run(run.row, run.col, run.style, std::string_view(key).substr(run.text_at, run.text_size));
      } else {
        sink.draw_char(run.row, run.col, run.style, run.ch, run.cells);
      }
    }
  }

  std::string key;

 private:
  struct Recorded {
    int row;
    int col;
    RunStyle style;
    char32_t ch;
    int cells;  // 0: a run of code page 437 bytes
    std::size_t text_at;
    std::size_t text_size;
  };

  void add(int row, int col, RunStyle style, char32_t ch, int cells, std::string_view bytes) {
    const std::int32_t fields[] = {row,         col,
                                   style.fg,    style.bg,
                                   style.blink, static_cast<std::int32_t>(ch),
                                   cells,       static_cast<std::int32_t>(bytes.size())};
    key.append(reinterpret_cast<const char*>(fields), sizeof fields);
    runs_.push_back(Recorded{row, col, style, ch, cells, key.size(), bytes.size()});
    key.append(bytes);
  }

  const ScreenView* view_ = nullptr;
  std::vector<Recorded> runs_;
};

TerminalSettings TerminalSettings::From(const Settings& settings) {
  return {settings.blink, settings.mouse, settings.escape_delay_ms, settings.colour};
}

TerminalHost::TerminalHost(const TerminalSettings& settings)
    : PacedTerminal(plain_, RendererBlink(settings.blink), SteadyNow),
      settings_(settings),
      decoder_(KeySource{[this](int code) { return TranslateKeyCode(code, runtime_keys_); },
                         [this](std::string_view bytes) { return key_of_sequence(bytes); }},
               TypedText::kCodePage437, Micros{settings.escape_delay_ms} * 1000) {}

std::unique_ptr<TerminalHost> TerminalHost::Open(const TerminalSettings& settings, std::string& why_not) {
  if (ExitRestore::active() != nullptr) {
    why_not = "the terminal is already in use by this program";
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(new TerminalHost(settings));
  if (!host->start(why_not)) return nullptr;
  return host;
}

bool TerminalHost::start(std::string& why_not) {
  if (open_tty(why_not) && take_signals(why_not) && open_curses(why_not)) {
    set_up_curses();
    return true;
  }
  abandon_start();
  return false;
}

// The one way back from a start that failed half way: undoes what the
// stages did, in reverse. The files are closed by the destructor.
void TerminalHost::abandon_start() {
  if (curses_ != nullptr) {
    endwin();
    delscreen(curses_);
    curses_ = nullptr;
    tcsetattr(in_fd_, TCSANOW, &saved_modes_);
  }
  if (signals_taken_) RemoveSignalHandlers();
  signals_taken_ = false;
  plain_ = PlainTty(in_fd_);
}

bool TerminalHost::open_tty(std::string& why_not) {
  ChooseLocale();
  narrow_locale_ = !LocaleShowsAllGlyphs();
  // In a UTF-8 locale every character can be typed and shown: keys beyond
  // ASCII are the characters themselves, not their code page 437 bytes.
  const char* codeset = nl_langinfo(CODESET);
  locale_is_utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  locale_is_cp437_ = codeset != nullptr && (std::strcmp(codeset, "IBM437") == 0 || std::strcmp(codeset, "CP437") == 0);
  decoder_.set_typed_text(locale_is_utf8_ ? TypedText::kUnicode : TypedText::kCodePage437);

  tty_in_ = std::fopen("/dev/tty", "re");
  if (tty_in_ == nullptr) {
    why_not = std::string("no terminal: cannot open /dev/tty: ") + std::strerror(errno);
    return false;
  }
  tty_out_ = std::fopen("/dev/tty", "we");
  if (tty_out_ == nullptr) {
    why_not = std::string("no terminal: cannot open /dev/tty for writing: ") + std::strerror(errno);
    return false;
  }
  in_fd_ = fileno(tty_in_);
  out_fd_ = fileno(tty_out_);
  detour_ = std::make_unique<OutputDetour>(out_fd_);
  if (tcgetattr(in_fd_, &saved_modes_) != 0) {
    why_not = std::string("no terminal: /dev/tty: ") + std::strerror(errno);
    return false;
  }
  set_console_streams(IsControllingTerminal(STDIN_FILENO), IsControllingTerminal(STDOUT_FILENO));
  return true;
}

bool TerminalHost::take_signals(std::string& why_not) {
  // Before curses starts, so that curses leaves SIGWINCH, SIGINT and
  // SIGTERM to these handlers.
  signals_taken_ = InstallSignalHandlers(why_not);
  if (signals_taken_) SetJobTerminal(in_fd_);
  return signals_taken_;
}

bool TerminalHost::open_curses(std::string& why_not) {
  const char* term = std::getenv("TERM");
  std::vector<std::string> names;
  if (term != nullptr && *term != '\0') {
    // A description of TERM's family with the colours the terminal shows,
    // when it announces more than TERM's own has (colour_terminal.h).
    const auto colours_of = [this](const std::string& name) { return DescriptionColours(name, out_fd_); };
    const std::string richer = DescriptionForColours(term, colours_of(term), std::getenv, colours_of);
    if (richer != term) names.push_back(richer);
    names.emplace_back(term);
  }
  for (const char* fallback : {"xterm-256color", "xterm"}) {
    if (std::find(names.begin(), names.end(), fallback) == names.end()) names.emplace_back(fallback);
  }
  // The window's real size wins over LINES and COLUMNS left in the
  // environment by a shell or a script for some other terminal.
  use_env(FALSE);
  use_tioctl(TRUE);
  for (const std::string& name : names) {
    curses_ = newterm(name.c_str(), tty_out_, tty_in_);
    if (curses_ == nullptr) continue;  // unknown: try the next
    if (Capability("cup") == nullptr) {
      why_not = "the terminal (TERM=" + name + ") cannot position the cursor";
      return false;
    }
    return true;
  }
  why_not = term != nullptr && *term != '\0'
                ? "unknown terminal type '" + std::string(term) + "', and no xterm-256color or xterm description"
                : "TERM is not set, and there is no xterm-256color or xterm description";
  return false;
}

void TerminalHost::set_up_curses() {
  ExitRestore::Register(this);
  LeavePaletteAlone();

  raw();  // Ctrl+C is a key (3), not a signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  typeahead(-1);  // always finish a repaint, even while keys are waiting
  leaveok(stdscr, TRUE);
  // After newterm(), which reads ESCDELAY itself and would take "abc" or
  // "-5" for a wait of its own.
  set_escdelay(settings_.escape_delay_ms);

  if (settings_.colour && has_colors() && start_color() == OK) {
    colour_mode_ = ChooseColourMode(true, COLORS, COLOR_PAIRS);
    const bool bright_backgrounds = ShowsBrightBackgrounds(colour_mode_, COLOR_PAIRS);
    // Highest pair first: curses then sizes its pair table once. Grown pair
    // by pair past its first size, it moves the table and leaves its own
    // index of pairs pointing into the old one (delscreen then reads freed
    // memory).
    std::vector<std::array<short, 3>> pairs;
    ForEachPair(colour_mode_, [&](short pair, short fg, short bg) { pairs.push_back({pair, fg, bg}); },
                bright_backgrounds);
    std::sort(pairs.begin(), pairs.end(), std::greater<>());
    for (const auto& [pair, fg, bg] : pairs) init_pair(pair, fg, bg);
    // The area around a centred screen and the size notice are light grey
    // on black, like the rest of a DOS screen, whatever background the
    // terminal has of its own. With 16 colours that is the window's
    // background pair, and pair 0 is the terminal's own colours: curses
    // ends every update by going back to pair 0, which then costs one
    // `op` instead of `op` and both colours again (10 bytes a key press).
    // With 8 colours pair 0 is curses' fixed white on black, which draws
    // the screen's grey on black cells too.
    if (colour_mode_ == ColourMode::k16 && use_default_colors() == OK) {
      cchar_t background;
      const wchar_t blank[] = {L' ', L'\0'};
      setcchar(&background, blank, A_NORMAL, LookFor(colour_mode_, kPcLightGrey, kPcBlack, false).pair, nullptr);
      wbkgrndset(stdscr, &background);
    }
    set_full_block_blanks(bright_backgrounds ? FullBlockBlanks::kAllColours : FullBlockBlanks::kDarkColours);
  }
  if (colour_mode_ == ColourMode::k16) {
    // Blink toggles go straight to the terminal (blink_toggle_writer.h);
    // with 16 colours a cell's look is its colour pair alone.
    recorder_ = std::make_unique<ToggleRecorder>();
    blink_toggle_ =
        std::make_unique<BlinkToggleWriter>(ToggleStrings{Capability("cup"), Capability("setaf"), Capability("setab")});
  }

  register_keys();
  // Mouse reports are decoded with the keys (mouse_report.h), so curses must
  // not take the start of one for its own mouse key.
  keyok(KEY_MOUSE, FALSE);
  // A terminal whose description names a mouse key sends mouse reports.
  mouse_reporting_ = settings_.mouse && Capability("kmous") != nullptr;

  // What a crash handler sends to put the terminal back: mouse reports off,
  // normal attributes, visible cursor, keypad off, normal screen.
  std::string sequences;
  if (mouse_reporting_) sequences += kMouseReportingOff;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    if (const char* value = Capability(name)) sequences += value;
  }
  cursor_shape_control_ = Capability("Ss");
  if (cursor_shape_control_ != nullptr) sequences += tiparm(cursor_shape_control_, kCursorStyleDefault);
  // The terminal itself: a crash may come while an update is detoured.
  ArmCrashRestore(detour_->terminal(), sequences, saved_modes_);

  curs_set(0);
  cursor_shown_ = 0;
  // Until curses has once come back from endwin(), it treats itself as a
  // low-level terminfo user and flushes its output after every cursor
  // move: a frame would go out in one write per run, and a write to a
  // terminal costs far more than the frame. Caught in the memory file, an
  // update goes out in one write all the same; where it cannot be, one
  // round trip before anything is drawn, and each frame is one write.
  if (!detour_->available()) {
    endwin();
    compactor_.forget();
  }
  use_device(*this);
  paint(now());
  if (mouse_reporting_) {
    std::fputs(kMouseReportingOn, tty_out_);
    std::fflush(tty_out_);
  }
}

void TerminalHost::register_keys() {
  // Terminal descriptions name keys with modifiers in extended capabilities
  // (kLFT5 is Ctrl+Left); curses gives each a key code when it loads the
  // description, so the codes are only known now.
  const auto bind = [this](const char* bytes, Key key) {
    const int code = key_defined(bytes);
    if (code > 0) {
      if (!TranslateKeyCode(code, runtime_keys_)) runtime_keys_[code] = key;
    } else if (code == 0) {
      define_key(bytes, OwnKeyCode(key.scan));
    }
    // -1: the bytes begin a longer key the description has; leave it.
  };
  for (const CapabilityKey& entry : ExtendedCapabilityKeys()) {
    if (const char* bytes = Capability(entry.name)) bind(bytes, entry.key);
  }
  for (const SequenceKey& entry : CommonKeySequences()) bind(entry.bytes, entry.key);
}

TerminalHost::~TerminalHost() {
  restore();
  if (curses_ != nullptr) delscreen(curses_);
  if (tty_in_ != nullptr) std::fclose(tty_in_);
  if (tty_out_ != nullptr) std::fclose(tty_out_);
  ExitRestore::Unregister(this);
}

void TerminalHost::restore() {
  if (!drives(*this)) return;
  plain_ = PlainTty(in_fd_);
  use_device(plain_);
  DisarmCrashRestore();
  // Stopped in the background the terminal was given back already, and is
  // the shell's now: nothing is written to it.
  const bool terminal_ours = !suspended_;
  if (curses_ != nullptr && terminal_ours) {
    if (mouse_reporting_) {
      std::fputs(kMouseReportingOff, tty_out_);
      std::fflush(tty_out_);
    }
    // The shape the user's terminal is set up with, once the prompt changed it.
    if (cursor_style_sent_ > kCursorStyleDefault) send_cursor_style(kCursorStyleDefault);
    curs_set(1);
    endwin();  // leaves the alternate screen and resets attributes and modes
  }
  if (terminal_ours) tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  RemoveSignalHandlers();
  release_kept_stdout();
}

// ---- input -----------------------------------------------------------------

// A UTF-8 locale's shell reads the UTF-8 of Unicode keys; a code page 437
// locale's the bytes of ordinary keys; any other locale's only ASCII (its
// bytes beyond ASCII are other characters than the code page's).
bool TerminalHost::carries_typed(const Key& key) const {
  if (key.is_unicode()) return locale_is_utf8_;
  return key.code < 0x80 || locale_is_cp437_;
}

void TerminalHost::wait(Micros timeout) {
  if (termination_ != 0) throw TerminationRequest{termination_};
  if (suspended_) {
    wait_in_background(timeout);
    return;
  }
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {SignalPipeFd(), POLLIN, 0}};
  timespec pause{};
  timespec* pause_pointer = nullptr;
  if (timeout < kNever / 2) {
    timeout = std::max<Micros>(timeout, 0);
    pause = {static_cast<time_t>(timeout / 1'000'000), static_cast<long>(timeout % 1'000'000) * 1000};
    pause_pointer = &pause;
  }
  const int ready = ppoll(fds, 2, pause_pointer, nullptr);
  if (ready < 0 && errno != EINTR) lost_terminal();
  if (ready < 0 || (fds[1].revents & POLLIN)) handle_signals();
  if (ready > 0) {
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) lost_terminal();
    if (fds[0].revents & POLLIN) {
      // Readable with nothing to read is the end of the terminal.
      int waiting = 0;
      if (ioctl(in_fd_, FIONREAD, &waiting) != 0 || waiting <= 0) lost_terminal();
      readable_ = true;
    }
  }
  if (termination_ != 0) throw TerminationRequest{termination_};
}

bool TerminalHost::read(Micros now, const ScreenView& view, KeyList& keys) {
  if (termination_ != 0) throw TerminationRequest{termination_};
  // Stopped or in the background, a read of the terminal would stop the
  // process again: nothing is read until the terminal is ours.
  if (suspended_) return false;
  const ScreenView* mouse_view = mouse_reporting_ ? &view : nullptr;
  const std::size_t settled = keys.size();
  decoder_.settle(now, mouse_view, keys);
  if (!std::exchange(readable_, false)) return keys.size() > settled;
  // Everything that is there, in one go: curses waits the escape delay
  // after a lone Esc, so an Esc followed by anything else here came with it.
  // Bytes, not characters: the decoder makes the characters, so that a byte
  // the locale's encoding refuses costs that byte alone.
  int count = 0;
  for (int got; count < 4096 && (got = wgetch(stdscr)) != ERR; ++count) {
    if (got >= 0 && got <= 0xFF) {
      decoder_.add_byte(static_cast<std::uint8_t>(got));
    } else {
      decoder_.add_code(got);
    }
  }
  decoder_.end_read(now, mouse_view, keys);
  return count > 0 || keys.size() > settled;
}

void TerminalHost::discard_input() {
  flushinp();
  decoder_.discard();
}

// A sequence curses would have taken for a key, had it come in one piece.
std::optional<Key> TerminalHost::key_of_sequence(std::string_view bytes) const {
  const int code = key_defined(std::string(bytes).c_str());
  if (code <= 0) return std::nullopt;
  return TranslateKeyCode(code, runtime_keys_);
}

void TerminalHost::handle_signals() {
  const ArrivedSignals arrived = TakeArrivedSignals();
  if (arrived.termination != 0 && termination_ == 0) termination_ = arrived.termination;
  if (termination_ != 0) return;
  if (arrived.stop != 0) {
    stop_for_job_control(arrived.stop);
  } else if (arrived.continued) {
    continued();
  } else if (arrived.resized && !suspended_) {
    read_window_size();
  }
}

void TerminalHost::read_window_size() {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  layout_lost_ = true;
}

void TerminalHost::stop_for_job_control(int signal_number) {
  // The terminal goes back as the user had it (normal screen, cursor, their
  // modes, mouse reports off) before the process stops; in the background
  // it is not ours to touch.
  if (!suspended_ && InForeground(in_fd_)) {
    if (mouse_reporting_) {
      std::fputs(kMouseReportingOff, tty_out_);
      std::fflush(tty_out_);
    }
    if (cursor_style_sent_ > kCursorStyleDefault) send_cursor_style(kCursorStyleDefault);
    endwin();
    tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  }
  // The shell and other programs write to the terminal meanwhile.
  compactor_.forget();
  suspended_ = true;
  StopProcess(signal_number);
  // Continued: the SIGCONT that did it is in the pipe, and its handling
  // takes the terminal again (continued()). Where the stop could not act (a
  // process group without a shell to continue it), wait_in_background
  // finds the process still in the foreground and does.
}

void TerminalHost::continued() {
  if (!InForeground(in_fd_)) {
    // Continued in the background (bg): the terminal is the shell's, and
    // nothing is switched on. The process stops as one that writes to its
    // terminal from the background does, until it is brought back (fg).
    // (After a SIGSTOP, which no handler sees, the screen is still set up;
    // it stays so until the terminal is ours again.)
    suspended_ = true;
    StopProcess(SIGTTOU);
    if (!InForeground(in_fd_)) return;  // still in the background: wait_in_background watches
  }
  resume();
}

void TerminalHost::resume() {
  suspended_ = false;
  // While the process was stopped, the shell may have put the terminal in
  // its own modes (cooked, echo) and drawn over the screen. A refresh after
  // endwin() resumes as curses documents it: the program's modes, the
  // alternate screen, keypad and cursor state; then everything is redrawn.
  if (!isendwin()) endwin();
  compactor_.forget();
  layout_lost_ = true;
  // The shell may have switched mouse reports off too.
  if (mouse_reporting_) {
    std::fputs(kMouseReportingOn, tty_out_);
    std::fflush(tty_out_);
  }
  // The window may have changed size while the shell had it, and the
  // resize then told the shell, not this process.
  read_window_size();
}

void TerminalHost::wait_in_background(Micros timeout) {
  // Only the signal pipe: a read of the terminal from the background would
  // stop the process again. Now and then the foreground is looked at, for
  // a shell that hands the terminal back without a SIGCONT.
  constexpr Micros kForegroundCheckInterval = 200'000;
  pollfd fds[1] = {{SignalPipeFd(), POLLIN, 0}};
  const Micros wait = std::clamp<Micros>(timeout, 0, kForegroundCheckInterval);
  const timespec pause{static_cast<time_t>(wait / 1'000'000), static_cast<long>(wait % 1'000'000) * 1000};
  const int ready = ppoll(fds, 1, &pause, nullptr);
  if (ready < 0 || (ready > 0 && (fds[0].revents & POLLIN))) handle_signals();
  if (termination_ == 0 && suspended_ && InForeground(in_fd_)) resume();
  if (termination_ != 0) throw TerminationRequest{termination_};
}

void TerminalHost::lost_terminal() {
  if (termination_ == 0) termination_ = SIGHUP;
  throw TerminationRequest{termination_};
}

// ---- output ----------------------------------------------------------------

WindowSize TerminalHost::size() {
  WindowSize size;
  getmaxyx(stdscr, size.rows, size.cols);
  return size;
}

bool TerminalHost::layout_lost() { return std::exchange(layout_lost_, false); }

void TerminalHost::clear() {
  if (blink_toggle_ != nullptr) blink_toggle_->sync();
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  werase(stdscr);
  clearok(curscr, TRUE);  // the next update clears the terminal and draws everything
}

void TerminalHost::put_text(TerminalPosition at, std::wstring_view text) {
  mvwaddnwstr(stdscr, at.row, at.col, std::wstring(text).c_str(), static_cast<int>(text.size()));
}

CursesSink& TerminalHost::sink_for(const ScreenView& view) {
  if (sink_ == nullptr || sink_view_ != &view) {
    sink_ = std::make_unique<CursesSink>(colour_mode_, view, narrow_locale_);
    sink_view_ = &view;
  }
  return *sink_;
}

RunSink& TerminalHost::frame_sink(const ScreenView& view) {
  if (blink_toggle_ != nullptr) blink_toggle_->sync();
  return sink_for(view);
}

RunSink& TerminalHost::blink_toggle_sink(const ScreenView& view) {
  if (blink_toggle_ == nullptr) return frame_sink(view);
  recorder_->begin_frame(view);
  return *recorder_;
}

void TerminalHost::show_blink_toggle(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) {
  if (blink_toggle_ == nullptr) {
    show_frame(placement, at);  // drawn through frame_sink
    return;
  }
  // Straight to the terminal where that leaves curses' idea of it right:
  // a UTF-8 locale (glyphs as curses writes them), the cursor left by the
  // last update where this frame wants it, and its look unchanged.
  const TerminalCursor look = ChooseTerminalCursor(placement, cursor_shape_control_ != nullptr);
  const int visibility = at ? look.visibility : 0;
  const bool direct = locale_is_utf8_ && !narrow_locale_ && at && cursor_left_at_ == at &&
                      visibility == cursor_shown_ &&
                      (visibility == 0 || look.style < 0 || look.style == cursor_style_sent_);
  if (direct) {
    int phase = blink_toggle_->find(recorder_->key, *at);
    if (phase < 0) {
      ToggleCells cells;
      CursesSink& sink = sink_for(recorder_->view());
      sink.capture(&cells);
      recorder_->replay(sink);
      sink.capture(nullptr);
      phase = blink_toggle_->keep(recorder_->key, *at, std::move(cells));
    }
    if (phase >= 0) {
      if (blink_toggle_->write(detour_->terminal(), phase)) {
        compactor_ = blink_toggle_->colours_after(phase);
        return;
      }
      // What the terminal shows now is not known: curses draws it all.
      compactor_.forget();
      blink_toggle_->sync();
      clearok(curscr, TRUE);
    }
  }
  // Through curses, as any frame.
  RunSink& sink = frame_sink(recorder_->view());
  recorder_->replay(sink);
  show_frame(placement, at);
}

void TerminalHost::show_frame(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) {
  // Outside the view (a row a 24-row window does not show) the cursor is
  // hidden and left wherever curses leaves it.
  const TerminalCursor look = ChooseTerminalCursor(placement, cursor_shape_control_ != nullptr);
  const int visibility = at ? look.visibility : 0;
  if (at) wmove(stdscr, at->row, at->col);
  leaveok(stdscr, at ? FALSE : TRUE);
  // Coming back from endwin(), an update first sets the terminal's modes
  // again through the descriptor: that one goes straight to the terminal.
  const bool detoured = !isendwin() && detour_->begin();
  if (visibility != cursor_shown_) {
    curs_set(visibility);
    cursor_shown_ = visibility;
  }
  if (visibility > 0 && look.style >= 0 && look.style != cursor_style_sent_) pending_cursor_style_ = look.style;
  wnoutrefresh(stdscr);
  doupdate();
  if (detoured) send_caught();
  // Where the cursor stands now: at `at`, or wherever the update left it.
  cursor_left_at_ = at;
  if (pending_cursor_style_ >= 0) {
    send_cursor_style(pending_cursor_style_);
    pending_cursor_style_ = -1;
  }
}

void TerminalHost::send_caught() {
  caught_.clear();
  detour_->end(caught_);
  compacted_.clear();
  compactor_.compact(caught_, compacted_);
  // Written in part, the terminal's colours are not known.
  if (!WriteAll(detour_->terminal(), compacted_)) compactor_.forget();
}

void TerminalHost::send_cursor_style(int style) {
  if (cursor_shape_control_ == nullptr || tty_out_ == nullptr) return;
  std::fputs(tiparm(cursor_shape_control_, style), tty_out_);
  std::fflush(tty_out_);
  cursor_style_sent_ = style;
}

}  // namespace kestrilon
