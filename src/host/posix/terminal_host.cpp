#include "host/posix/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <cwchar>
#include <exception>
#include <string>

#define NCURSES_NOMACROS
#include <curses.h>

#include "host/common/cp437.h"
#include "host/common/narrow_glyphs.h"
#include "host/posix/plain_tty.h"
#include "host/posix/mouse_report.h"
#include "host/common/restore_at_exit.h"
#include "host/posix/signals.h"
#include "host/common/steady_clock.h"
#include "host/common/terminal_cursor.h"
#include "platform/termination.h"

namespace kestrilon {
namespace {

constexpr Micros kInputCheckInterval = 1'000;  // collect_keys reads the terminal at most this often
constexpr Micros kBusyPaintInterval = 16'000;  // and repaints at most this often
constexpr Micros kBlinkHalfPeriod = 250'000;   // software blink: shown, then hidden, twice a second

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

// Draws renderer runs into stdscr through the code page 437 glyph table, at
// the places the view gives the screen's cells.
class CursesSink : public RunSink {
 public:
  CursesSink(ColourMode mode, const ScreenView& view, bool narrow_locale)
      : mode_(mode), view_(view), narrow_locale_(narrow_locale) {}

  void draw_run(int row, int col, RunStyle style, std::string_view bytes) override {
    const std::optional<TerminalPosition> at = view_.TerminalPositionOf(ScreenCell{row, col});
    if (!at) return;
    const CursesLook look = LookFor(mode_, style.fg, style.bg, style.blink);
    const attr_t attributes = AttributesOf(look);
    cchar_t cells[TextScreen::kCols];
    const int count = static_cast<int>(std::min<std::size_t>(bytes.size(), TextScreen::kCols));
    for (int i = 0; i < count; ++i) {
      SetGlyph(cells[i], Cp437Glyph(static_cast<std::uint8_t>(bytes[i])), attributes, look.pair, narrow_locale_);
    }
    // Drawn in place: no cursor advance, no wrapping, no scrolling at the
    // bottom right corner.
    mvwadd_wchnstr(stdscr, at->row, at->col, cells, count);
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
    cchar_t cell;
    setcchar(&cell, glyph, AttributesOf(look), look.pair, nullptr);
    mvwadd_wchnstr(stdscr, at->row, at->col, &cell, 1);
  }

  void place_cursor(const CursorPlacement& placement) override { placed = placement; }

  std::optional<CursorPlacement> placed;

 private:
  ColourMode mode_;
  const ScreenView& view_;
  bool narrow_locale_;
};

}  // namespace

TerminalSettings TerminalSettings::From(const Settings& settings) {
  return {settings.blink, settings.mouse, settings.escape_delay_ms, settings.colour};
}

TerminalHost::TerminalHost(const TerminalSettings& settings)
    : settings_(settings),
      renderer_(RendererBlink(settings.blink)) {}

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
  plain_.emplace(in_fd_);
}

bool TerminalHost::open_tty(std::string& why_not) {
  ChooseLocale();
  narrow_locale_ = !LocaleShowsAllGlyphs();
  // In a UTF-8 locale every character can be typed and shown: keys beyond
  // ASCII are the characters themselves, not their code page 437 bytes.
  const char* codeset = nl_langinfo(CODESET);
  typed_text_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? TypedText::kUnicode : TypedText::kCodePage437;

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
  if (tcgetattr(in_fd_, &saved_modes_) != 0) {
    why_not = std::string("no terminal: /dev/tty: ") + std::strerror(errno);
    return false;
  }
  stdin_is_console_ = IsControllingTerminal(STDIN_FILENO);
  stdout_is_console_ = IsControllingTerminal(STDOUT_FILENO);
  return true;
}

bool TerminalHost::take_signals(std::string& why_not) {
  // Before curses starts, so that curses leaves SIGWINCH, SIGINT and
  // SIGTERM to these handlers.
  signals_taken_ = InstallSignalHandlers(why_not);
  return signals_taken_;
}

bool TerminalHost::open_curses(std::string& why_not) {
  const char* term = std::getenv("TERM");
  std::vector<std::string> names;
  if (term != nullptr && *term != '\0') names.emplace_back(term);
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
    // With 16 colours no cell uses pair 0, so it can keep the terminal's own
    // colours for the area around a centred screen and the size notice. With
    // 8, pair 0 draws light grey on black cells.
    if (colour_mode_ == ColourMode::k16) use_default_colors();
    ForEachPair(colour_mode_, [](short pair, short fg, short bg) { init_pair(pair, fg, bg); });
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
  ArmCrashRestore(out_fd_, sequences, saved_modes_);

  curs_set(0);
  cursor_shown_ = 0;
  // Until curses has once come back from endwin(), it treats itself as a
  // low-level terminfo user and flushes its output after every cursor
  // move: a frame went out in one write per run (three for a blink
  // toggle), and a write to a terminal costs far more than the frame. One
  // round trip before anything is drawn, and each frame is one write.
  endwin();
  layout_dirty_ = true;
  paint(SteadyNow());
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
  if (plain_) return;
  plain_.emplace(in_fd_);
  DisarmCrashRestore();
  if (curses_ != nullptr) {
    if (mouse_reporting_) {
      std::fputs(kMouseReportingOff, tty_out_);
      std::fflush(tty_out_);
    }
    // The shape the user's terminal is set up with, once the prompt changed it.
    if (cursor_style_sent_ > kCursorStyleDefault) send_cursor_style(kCursorStyleDefault);
    curs_set(1);
    endwin();  // leaves the alternate screen and resets attributes and modes
  }
  tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  RemoveSignalHandlers();
  if (!kept_stdout_.empty()) {
    if (std::fwrite(kept_stdout_.data(), 1, kept_stdout_.size(), stdout) != kept_stdout_.size())
      stdout_failed_ = true;
    kept_stdout_.clear();
  }
  if (std::fflush(stdout) != 0) stdout_failed_ = true;
}

void TerminalHost::attach(const TextScreen& screen) {
  screen_ = &screen;
  layout_dirty_ = true;
}

bool TerminalHost::write_stdout(std::string_view text) {
  if (stdout_is_console_ && !plain_) {
    kept_stdout_.append(text);
    return true;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0 || !written) stdout_failed_ = true;
  return !stdout_failed_;
}

// ---- input -----------------------------------------------------------------

void TerminalHost::collect_keys(KeyArrivals& out) {
  if (termination_ != 0) throw TerminationRequest{termination_};
  if (!plain_) {
    const Micros now = SteadyNow();
    if (now - last_input_check_ >= kInputCheckInterval) {
      last_input_check_ = now;
      poll_once(0);
    }
    if (now - last_paint_ >= kBusyPaintInterval) paint(now);
  }
  if (!pending_keys_.empty()) {
    out.insert(out.end(), pending_keys_.begin(), pending_keys_.end());
    pending_keys_.clear();
  }
}

void TerminalHost::wait_for_key(Micros deadline) {
  if (termination_ != 0) throw TerminationRequest{termination_};
  if (plain_) {
    if (pending_keys_.empty()) plain_->read_keys(deadline, pending_keys_);
    return;
  }
  poll_once(0);
  paint(SteadyNow());
  while (pending_keys_.empty()) {
    const Micros now = SteadyNow();
    if (now >= deadline) break;
    poll_once(wake_time(now, deadline) - now);
    paint(SteadyNow());
  }
  // The screen is up to date as the wait ends: busy work that follows (a
  // key's handler) is painted at the next wait, or once it has run for the
  // busy paint interval, not at its first step.
  last_input_check_ = last_paint_ = SteadyNow();
}

void TerminalHost::sleep_until(Micros deadline) {
  if (termination_ != 0) throw TerminationRequest{termination_};
  if (plain_) {
    plain_->sleep_until(deadline);
    return;
  }
  // A wait shorter than the busy paint interval (the click between two
  // buttons while the grid is drawn) paints like busy work, once the
  // interval has passed since the last paint: the grid builds up visibly, in
  // a handful of frames rather than one per button. It paints at once when
  // a key's result is still to be shown (the second step tone of a key that
  // moves to the next column), so the tone does not hold the screen back.
  const Micros start = SteadyNow();
  const bool paints = keys_unshown_ || deadline - start >= kBusyPaintInterval ||
                      start - last_paint_ >= kBusyPaintInterval;
  if (paints) paint(start);
  for (Micros now = start; now < deadline; now = SteadyNow()) {
    poll_once(wake_time(now, deadline) - now);
    if (paints) paint(SteadyNow());
  }
  last_input_check_ = SteadyNow();
  if (paints) last_paint_ = last_input_check_;
}

void TerminalHost::discard_keys() {
  pending_keys_.clear();
  if (plain_) {
    plain_->discard_input();
    return;
  }
  flushinp();
}

Micros TerminalHost::wake_time(Micros now, Micros deadline) const {
  Micros wake = deadline;
  if (!view_.too_small && renderer_.software_blinking()) {
    wake = std::min(wake, (now / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod);
  }
  return wake;
}

void TerminalHost::poll_once(Micros timeout) {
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
      read_keys();
    }
  }
  if (termination_ != 0) throw TerminationRequest{termination_};
}

void TerminalHost::read_keys() {
  // Everything that is there, in one go: curses waits the escape delay
  // after a lone Esc, so an Esc followed by anything else here came with it.
  events_.clear();
  wint_t value = 0;
  for (int got; events_.size() < 4096 && (got = wget_wch(stdscr, &value)) != ERR;) {
    events_.push_back(got == KEY_CODE_YES ? InputEvent::Code(static_cast<int>(value))
                                          : InputEvent::Char(static_cast<int>(value)));
  }
  typed_.clear();
  TranslateInput(events_, runtime_keys_, typed_, mouse_reporting_ ? &view_ : nullptr, typed_text_);
  bool follows = false;
  for (const Key& key : typed_) {
    // The notice hides the program: a key would act on something unseen
    // (Down, Enter would launch blind). Only Esc counts: it leaves the menu.
    if (view_.too_small && key != kKeyEsc) continue;
    pending_keys_.push_back(KeyArrival{key, follows});
    follows = true;
  }
  if (!events_.empty() && !view_.too_small) keys_unshown_ = true;
}

void TerminalHost::handle_signals() {
  const ArrivedSignals arrived = TakeArrivedSignals();
  if (arrived.termination != 0 && termination_ == 0) termination_ = arrived.termination;
  if (arrived.continued && termination_ == 0) {
    // While the process was stopped, the shell may have put the terminal in
    // its own modes (cooked, echo) and drawn over the screen. A refresh after
    // endwin() resumes as curses documents it: the program's modes, the
    // alternate screen, keypad and cursor state; then everything is redrawn.
    endwin();
    layout_dirty_ = true;
    // The shell may have switched mouse reports off too.
    if (mouse_reporting_) {
      std::fputs(kMouseReportingOn, tty_out_);
      std::fflush(tty_out_);
    }
  }
  if ((arrived.resized || arrived.continued) && termination_ == 0) {
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resizeterm(size.ws_row, size.ws_col);
    }
    layout_dirty_ = true;
    paint(SteadyNow());
  }
}

void TerminalHost::lost_terminal() {
  if (termination_ == 0) termination_ = SIGHUP;
  throw TerminationRequest{termination_};
}

// ---- output ----------------------------------------------------------------

void TerminalHost::paint(Micros now) {
  if (plain_) return;
  bool drew = false;
  if (layout_dirty_) {
    paint_layout();
    drew = true;
  } else {
    update_view();
  }
  std::optional<CursorPlacement> cursor;
  if (!view_.too_small && screen_ != nullptr) {
    const bool hidden = settings_.blink == BlinkSetting::kSoftware && (now / kBlinkHalfPeriod) % 2 == 1;
    if (renderer_.needs_paint(*screen_, hidden)) {
      CursesSink sink(colour_mode_, view_, narrow_locale_);
      renderer_.paint(*screen_, hidden, sink);
      cursor = sink.placed;
      drew = true;
    }
  }
  if (!drew) return;
  last_paint_ = now;
  keys_unshown_ = false;

  // Without a paint of the screen (the size notice) the cursor is hidden.
  place_cursor(cursor.value_or(CursorPlacement{}));
  wnoutrefresh(stdscr);
  doupdate();
  if (pending_cursor_style_ >= 0) {
    send_cursor_style(pending_cursor_style_);
    pending_cursor_style_ = -1;
  }
}

void TerminalHost::place_cursor(const CursorPlacement& placement) {
  std::optional<TerminalPosition> at;
  if (!view_.too_small) at = view_.TerminalPositionOf(ScreenCell{placement.row, placement.col});
  // Outside the view (a row a 24-row window does not show) the cursor is
  // hidden and left wherever curses leaves it.
  const TerminalCursor look = ChooseTerminalCursor(placement, cursor_shape_control_ != nullptr);
  const int visibility = at ? look.visibility : 0;
  if (at) wmove(stdscr, at->row, at->col);
  leaveok(stdscr, at ? FALSE : TRUE);
  if (visibility != cursor_shown_) {
    curs_set(visibility);
    cursor_shown_ = visibility;
  }
  if (visibility > 0 && look.style >= 0 && look.style != cursor_style_sent_) pending_cursor_style_ = look.style;
}

void TerminalHost::send_cursor_style(int style) {
  if (cursor_shape_control_ == nullptr || tty_out_ == nullptr) return;
  std::fputs(tiparm(cursor_shape_control_, style), tty_out_);
  std::fflush(tty_out_);
  cursor_style_sent_ = style;
}

void TerminalHost::update_view() {
  if (screen_ != nullptr && FollowView(*screen_, window_rows_, window_cols_, view_version_, view_)) {
    renderer_.show_rows(view_.first_row, view_.last_row);  // redraws all 24 rows
  }
}

void TerminalHost::paint_layout() {
  layout_dirty_ = false;
  getmaxyx(stdscr, window_rows_, window_cols_);
  const TextScreen blank;
  view_ = ChooseView(screen_ != nullptr ? *screen_ : blank, window_rows_, window_cols_);
  view_version_ = screen_ != nullptr ? screen_->version() : 0;
  renderer_.show_rows(view_.first_row, view_.last_row);

  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  werase(stdscr);
  clearok(curscr, TRUE);  // the next update clears the terminal and draws everything
  renderer_.invalidate();

  if (view_.too_small) {
    // Two lines, each cut to the window's width when it is narrower.
    const std::array<std::wstring, 2> lines = SizeNotice(window_rows_, window_cols_);
    const int top = std::max(0, window_rows_ / 2 - 1);
    for (int i = 0; i < 2 && top + i < window_rows_; ++i) {
      const int width = static_cast<int>(lines[i].size());
      mvwaddnwstr(stdscr, top + i, std::max(0, (window_cols_ - width) / 2), lines[i].c_str(),
                  std::min(width, window_cols_));
    }
  }
}

}  // namespace kestrilon
