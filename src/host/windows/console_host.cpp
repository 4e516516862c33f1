#include "host/windows/console_host.h"


#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <io.h>

#include "host/common/cp437.h"
#include "host/common/restore_at_exit.h"
#include "host/common/steady_clock.h"
#include "platform/termination.h"
#include "host/windows/console_keys.h"

namespace kestrilon {

static_assert(sizeof(CHAR_INFO) == 4 && sizeof(wchar_t) == 2, "console cells are CHAR_INFO");

namespace {

constexpr Micros kInputCheckInterval = 1'000;  // collect_keys reads the console at most this often
constexpr Micros kBusyPaintInterval = 16'000;  // and repaints at most this often
constexpr Micros kBlinkHalfPeriod = 250'000;   // software blink: shown, then hidden, twice a second

// The statuses of the control events that end the run, in the numbering of
// the POSIX signals they stand for: the window went away (hang-up), the
// session ends (terminate).
constexpr int kClosedStatus = 1;
constexpr int kSessionEndStatus = 15;

// Shared with the control handler, which runs on a thread of its own.
std::atomic<int> g_termination{0};
std::atomic<bool> g_break_pending{false};
HANDLE g_wake = nullptr;  // set by the control handler to end a wait
using ExitRestore = RestoreAtExit<ConsoleHost>;

BOOL WINAPI OnControlEvent(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_break_pending = true;
      if (g_wake != nullptr) SetEvent(g_wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      int expected = 0;
      g_termination.compare_exchange_strong(expected, type == CTRL_CLOSE_EVENT ? kClosedStatus : kSessionEndStatus);
      if (g_wake != nullptr) SetEvent(g_wake);
      // Windows ends the process as soon as this returns; the main thread
      // restores what it can and exits meanwhile (Windows allows a few
      // seconds before it ends the process anyway).
      Sleep(10'000);
      return TRUE;
    }
    default: return FALSE;
  }
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

DWORD Milliseconds(Micros timeout) {
  if (timeout >= kNever / 2) return INFINITE;
  timeout = std::max<Micros>(timeout, 0);
  // Rounded up, so that a wait never ends just before its deadline and is
  // then repeated with a timeout of 0 until the clock gets there.
  return static_cast<DWORD>(std::min<Micros>((timeout + 999) / 1000, 0x7fffffff));
}

// Code page 437 bytes as console text: the line controls stay controls,
// every other byte becomes its glyph.
std::wstring ConsoleText(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    if (code == '\r' || code == '\n' || code == '\t' || code == '\b' || code == 7) {
      text.push_back(static_cast<wchar_t>(code));
    } else {
      text.push_back(static_cast<wchar_t>(Cp437Glyph(code)));
    }
  }
  return text;
}

}  // namespace

// A cell without colours, as a terminal without colours draws it: a cell
// on a background other than black reversed (black on light grey), bright
// text intense, the rest light grey on black.
namespace {
unsigned short Monochrome(RunStyle style) {
  if ((style.bg & 0x07) != 0) return 0x70;
  return style.fg >= 8 ? 0x0F : 0x07;
}
}  // namespace

// Draws the renderer's runs into the host's cell copy of the window.
class ConsoleCellSink : public RunSink {
 public:
  explicit ConsoleCellSink(ConsoleHost& host) : host_(host) {}
  void draw_run(int row, int col, RunStyle style, std::string_view bytes) override {
    const int count = std::min(static_cast<int>(bytes.size()), TextScreen::kCols - col + 1);
    for (int i = 0; i < count; ++i)
      Put(row, col + i, style, static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]))));
  }

  // A console cell holds one UTF-16 unit and one column: a wide character,
  // or one beyond the Basic Multilingual Plane, shows as '?' in each cell.
  void draw_char(int row, int col, RunStyle style, char32_t ch, int cells) override {
    if (cells != 1 || ch > 0xFFFF) {
      for (int i = 0; i < cells && col + i <= TextScreen::kCols; ++i) Put(row, col + i, style, L'?');
      return;
    }
    Put(row, col, style, static_cast<wchar_t>(ch));
  }

 private:
  void Put(int row, int col, RunStyle style, wchar_t ch) {
    // The PC's attribute byte; the console has no blink bit (bit 7 is the
    // bright background there), so software blink or none.
    auto& cell = host_.cells_[static_cast<std::size_t>((row - 1) * TextScreen::kCols + col - 1)];
    cell.ch = ch;
    cell.attributes = host_.settings_.colour ? static_cast<unsigned short>((style.fg & 0x0F) | ((style.bg & 0x07) << 4))
                                             : Monochrome(style);
    auto& dirty = host_.dirty_[static_cast<std::size_t>(row - 1)];
    dirty.from = std::min(dirty.from, col);
    dirty.to = std::max(dirty.to, col);
  }

  ConsoleHost& host_;
};

ConsoleSettings ConsoleSettings::From(const Settings& settings) {
  return {settings.blink != BlinkSetting::kSoftware, settings.colour};
}

ConsoleHost::ConsoleHost(const ConsoleSettings& settings)
    : settings_(settings),
      renderer_(settings.steady_blink ? BlinkMode::kSteady : BlinkMode::kSoftware),
      cells_(static_cast<std::size_t>(TextScreen::kRows * TextScreen::kCols), ConsoleCell{L' ', 0x07}),
      dirty_(TextScreen::kRows) {}

std::unique_ptr<ConsoleHost> ConsoleHost::Open(const ConsoleSettings& settings, std::string& why_not) {
  if (ExitRestore::active() != nullptr) {
    why_not = "the console is already in use by this program";
    return nullptr;
  }
  std::unique_ptr<ConsoleHost> host(new ConsoleHost(settings));
  if (!host->start(why_not)) return nullptr;
  return host;
}

bool ConsoleHost::start(std::string& why_not) {
  stdin_is_console_ = IsConsole(GetStdHandle(STD_INPUT_HANDLE));
  stdout_is_console_ = IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
  // Redirected output gets the program's bytes as they are, no CR added.
  if (!stdout_is_console_) _setmode(_fileno(stdout), _O_BINARY);

  // The console itself, whatever standard input and output are.
  input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  user_output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (input_ == INVALID_HANDLE_VALUE || user_output_ == INVALID_HANDLE_VALUE || !GetConsoleMode(input_, &saved_input_mode_)) {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    if (user_output_ != INVALID_HANDLE_VALUE) CloseHandle(user_output_);
    input_ = user_output_ = nullptr;
    restored_ = true;
    why_not = "no console to run on (start it from a console window)";
    return false;
  }
  buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer_ == INVALID_HANDLE_VALUE) {
    buffer_ = nullptr;
    CloseHandle(input_);
    CloseHandle(user_output_);
    input_ = user_output_ = nullptr;
    restored_ = true;
    why_not = "the console cannot make a screen buffer";
    return false;
  }
  g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  g_termination = 0;
  g_break_pending = false;
  SetConsoleCtrlHandler(OnControlEvent, TRUE);

  // Keys as they are pressed: no line editing, no echo, Ctrl+C a key;
  // window size changes reported; the mouse left to the console (quick
  // edit off, so a click does not freeze the program in a selection).
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SetConsoleActiveScreenBuffer(buffer_);
  const CONSOLE_CURSOR_INFO hidden{25, FALSE};
  SetConsoleCursorInfo(buffer_, &hidden);
  cursor_shown_ = 0;

  ExitRestore::Register(this);
  layout_dirty_ = true;
  return true;
}

ConsoleHost::~ConsoleHost() {
  restore();
  if (input_ != nullptr) CloseHandle(input_);
  if (user_output_ != nullptr) CloseHandle(user_output_);
  ExitRestore::Unregister(this);
}

void ConsoleHost::restore() {
  if (restored_) return;
  restored_ = true;
  SetConsoleActiveScreenBuffer(user_output_);
  CloseHandle(buffer_);
  buffer_ = nullptr;
  SetConsoleMode(input_, saved_input_mode_);
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  if (!kept_stdout_.empty()) {
    const std::wstring text = ConsoleText(kept_stdout_);
    DWORD written = 0;
    if (!WriteConsoleW(user_output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
      stdout_failed_ = true;
    kept_stdout_.clear();
  }
  if (std::fflush(stdout) != 0) stdout_failed_ = true;
}

void ConsoleHost::attach(const TextScreen& screen) {
  screen_ = &screen;
  renderer_.invalidate();
}

bool ConsoleHost::write_stdout(std::string_view text) {
  if (stdout_is_console_ && !restored_) {
    kept_stdout_.append(text);
    return true;
  }
  if (stdout_is_console_) {
    const std::wstring wide = ConsoleText(text);
    DWORD written = 0;
    if (!WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()), &written,
                       nullptr))
      stdout_failed_ = true;
    return !stdout_failed_;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0 || !written) stdout_failed_ = true;
  return !stdout_failed_;
}

// ---- input -----------------------------------------------------------------

void ConsoleHost::check_termination() {
  if (const int status = g_termination.load(); status != 0) throw TerminationRequest{status};
}

void ConsoleHost::collect_keys(KeyArrivals& out) {
  check_termination();
  if (!restored_) {
    const Micros now = SteadyNow();
    if (now - last_input_check_ >= kInputCheckInterval) {
      last_input_check_ = now;
      read_input();
    }
    if (now - last_paint_ >= kBusyPaintInterval) paint(now);
  }
  if (!pending_keys_.empty()) {
    out.insert(out.end(), pending_keys_.begin(), pending_keys_.end());
    pending_keys_.clear();
  }
}

void ConsoleHost::wait_for_key(Micros deadline) {
  check_termination();
  read_input();
  if (!restored_) paint(SteadyNow());
  while (pending_keys_.empty()) {
    const Micros now = SteadyNow();
    if (now >= deadline) break;
    wait_once(wake_time(now, deadline) - now);
    if (!restored_) paint(SteadyNow());
  }
  last_input_check_ = last_paint_ = SteadyNow();
}

void ConsoleHost::sleep_until(Micros deadline) {
  check_termination();
  if (deadline == kNever) return;
  // As on the terminal: a wait shorter than the busy paint interval paints
  // like busy work, unless a key's result is still to be shown.
  const Micros start = SteadyNow();
  const bool paints = !restored_ && (keys_unshown_ || deadline - start >= kBusyPaintInterval ||
                                     start - last_paint_ >= kBusyPaintInterval);
  if (paints) paint(start);
  for (Micros now = start; now < deadline; now = SteadyNow()) {
    wait_once(wake_time(now, deadline) - now);
    if (paints) paint(SteadyNow());
  }
  last_input_check_ = SteadyNow();
  if (paints) last_paint_ = last_input_check_;
}

void ConsoleHost::discard_keys() {
  pending_keys_.clear();
  FlushConsoleInputBuffer(input_);
}

Micros ConsoleHost::wake_time(Micros now, Micros deadline) const {
  Micros wake = deadline;
  if (!restored_ && !view_.too_small && renderer_.software_blinking()) {
    wake = std::min(wake, (now / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod);
  }
  return wake;
}

void ConsoleHost::wait_once(Micros timeout) {
  const HANDLE handles[2] = {input_, g_wake};
  const DWORD result = WaitForMultipleObjects(2, handles, FALSE, Milliseconds(timeout));
  if (result == WAIT_FAILED) {
    // The console is gone: the same as a closed window.
    int expected = 0;
    g_termination.compare_exchange_strong(expected, kClosedStatus);
  }
  read_input();
}

void ConsoleHost::read_input() {
  if (g_break_pending.exchange(false)) {
    pending_keys_.push_back(KeyArrival{kKeyCtrlC});
    keys_unshown_ = true;
  }
  // The keys of one call were pressed one after another: each but the
  // first is marked as following the one before.
  bool follows = false;
  // After restore the console is in the user's modes again; a key is
  // still read as a key press (the wait at the end of an error report),
  // with line input and echo off for the moment of reading.
  DWORD user_mode = 0;
  if (restored_) {
    GetConsoleMode(input_, &user_mode);
    SetConsoleMode(input_, user_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  }
  INPUT_RECORD records[128];
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) break;
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, records, static_cast<DWORD>(std::size(records)), &count) || count == 0) break;
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      // A size event only says that something may have changed (setting
      // the buffer's size here sends one too): paint compares the window's
      // size with the one laid out, and the wait it ends repaints.
      if (record.EventType != KEY_EVENT) continue;
      if (!record.Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      const auto translated = TranslateConsoleKey(ConsoleKeyEvent{static_cast<char16_t>(key.uChar.UnicodeChar),
                                                                  key.wVirtualScanCode, key.dwControlKeyState});
      if (!translated) continue;
      // A window too small to show the screen takes no key but Esc: keys
      // pressed blind would act on a menu nobody sees.
      if (!restored_ && view_.too_small && !(*translated == kKeyEsc)) continue;
      for (WORD repeat = std::max<WORD>(key.wRepeatCount, 1); repeat > 0; --repeat) {
        pending_keys_.push_back(KeyArrival{*translated, follows});
        follows = true;
      }
      keys_unshown_ = true;
    }
  }
  if (restored_) SetConsoleMode(input_, user_mode);
  check_termination();
}

// ---- output ----------------------------------------------------------------

void ConsoleHost::paint(Micros now) {
  if (restored_) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(buffer_, &info)) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int cols = info.srWindow.Right - info.srWindow.Left + 1;
    const bool scrolled = info.srWindow.Top != 0 || info.srWindow.Left != 0 || info.dwSize.X != cols ||
                          info.dwSize.Y != rows;
    if (rows != window_rows_ || cols != window_cols_ || scrolled) layout_dirty_ = true;
  }
  if (layout_dirty_) paint_layout();
  update_view();
  if (!view_.too_small && screen_ != nullptr) {
    const bool hidden = !settings_.steady_blink && (now / kBlinkHalfPeriod) % 2 == 1;
    if (renderer_.needs_paint(*screen_, hidden)) {
      ConsoleCellSink sink(*this);
      renderer_.paint(*screen_, hidden, sink);
      flush_rows();
    }
  }
  keys_unshown_ = false;
  last_paint_ = now;

  // The typing cursor where it shows, in its mode's size (an underline for
  // overtype, a full block for insert); otherwise hidden on the focus, so
  // that screen readers and magnifiers follow the highlight.
  std::optional<TerminalPosition> cursor;
  CursorPlacement placement;
  if (!view_.too_small && screen_ != nullptr) {
    placement = PlaceCursor(*screen_);
    cursor = view_.TerminalPositionOf(ScreenCell{placement.row, placement.col});
  }
  if (cursor) SetConsoleCursorPosition(buffer_, COORD{static_cast<SHORT>(cursor->col), static_cast<SHORT>(cursor->row)});
  const int show = !cursor || !placement.visible ? 0 : placement.shape == CursorShape::kInsert ? 100 : 25;
  if (show != cursor_shown_) {
    const CONSOLE_CURSOR_INFO cursor_info{static_cast<DWORD>(show == 0 ? 25 : show), show != 0 ? TRUE : FALSE};
    SetConsoleCursorInfo(buffer_, &cursor_info);
    cursor_shown_ = show;
  }
}

void ConsoleHost::update_view() {
  if (screen_ != nullptr && FollowView(*screen_, window_rows_, window_cols_, view_version_, view_)) {
    renderer_.show_rows(view_.first_row, view_.last_row);  // redraws all 24 rows
  }
}

void ConsoleHost::paint_layout() {
  layout_dirty_ = false;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
  window_rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
  window_cols_ = info.srWindow.Right - info.srWindow.Left + 1;
  // The buffer is made exactly the window's size, so nothing scrolls and
  // there are no scroll bars; the window is moved to its top left first.
  const SMALL_RECT top_left{0, 0, static_cast<SHORT>(window_cols_ - 1), static_cast<SHORT>(window_rows_ - 1)};
  SetConsoleWindowInfo(buffer_, TRUE, &top_left);
  SetConsoleScreenBufferSize(buffer_, COORD{static_cast<SHORT>(window_cols_), static_cast<SHORT>(window_rows_)});

  const DWORD area = static_cast<DWORD>(window_rows_) * static_cast<DWORD>(window_cols_);
  DWORD done = 0;
  FillConsoleOutputCharacterW(buffer_, L' ', area, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(buffer_, 0x07, area, COORD{0, 0}, &done);

  const TextScreen blank;
  view_ = ChooseView(screen_ != nullptr ? *screen_ : blank, window_rows_, window_cols_);
  view_version_ = screen_ != nullptr ? screen_->version() : 0;
  renderer_.show_rows(view_.first_row, view_.last_row);
  renderer_.invalidate();

  if (view_.too_small) {
    // Two lines, each cut to the window's width when it is narrower.
    const std::array<std::wstring, 2> lines = SizeNotice(window_rows_, window_cols_);
    const int top = std::max(0, window_rows_ / 2 - 1);
    for (int i = 0; i < 2 && top + i < window_rows_; ++i) {
      const int width = std::min(static_cast<int>(lines[i].size()), window_cols_);
      const COORD at{static_cast<SHORT>(std::max(0, (window_cols_ - width) / 2)), static_cast<SHORT>(top + i)};
      WriteConsoleOutputCharacterW(buffer_, lines[i].c_str(), static_cast<DWORD>(width), at, &done);
    }
  }
}

void ConsoleHost::flush_rows() {
  const COORD size{TextScreen::kCols, TextScreen::kRows};
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    Dirty& dirty = dirty_[static_cast<std::size_t>(row - 1)];
    if (dirty.to < dirty.from) continue;
    const std::optional<TerminalPosition> from = view_.TerminalPositionOf(ScreenCell{row, dirty.from});
    const std::optional<TerminalPosition> to = view_.TerminalPositionOf(ScreenCell{row, dirty.to});
    if (from && to) {
      SMALL_RECT target{static_cast<SHORT>(from->col), static_cast<SHORT>(from->row), static_cast<SHORT>(to->col),
                        static_cast<SHORT>(to->row)};
      WriteConsoleOutputW(buffer_, reinterpret_cast<const CHAR_INFO*>(cells_.data()), size,
                          COORD{static_cast<SHORT>(dirty.from - 1), static_cast<SHORT>(row - 1)}, &target);
    }
    dirty = Dirty{};
  }
}

}  // namespace kestrilon
