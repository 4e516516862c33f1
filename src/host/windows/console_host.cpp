#include "host/windows/console_host.h"

#include <windows.h>

#include <algorithm>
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

void CheckTermination() {
  if (const int status = g_termination.load(); status != 0) throw TerminationRequest{status};
}

// Reads the console's key presses that have arrived, without waiting, and
// appends their keys; a key repeated by the console is that many keys.
// True when any key press arrived.
bool ReadConsoleKeys(HANDLE input, SurrogatePairs& surrogates, KeyList& keys) {
  bool arrived = false;
  INPUT_RECORD records[128];
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) break;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records, static_cast<DWORD>(std::size(records)), &count) || count == 0) break;
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      // A size event only says that something may have changed (setting
      // the buffer's size here sends one too): the pacing compares the
      // window's size with the one laid out after every wait.
      if (record.EventType != KEY_EVENT) continue;
      if (!record.Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      char32_t character = 0;
      if (key.uChar.UnicodeChar != 0) {
        const std::optional<char32_t> whole = surrogates.add(static_cast<char16_t>(key.uChar.UnicodeChar));
        if (!whole) continue;  // the first half of a pair: the second follows
        character = *whole;
      }
      arrived = true;
      const auto translated = TranslateConsoleKey(ConsoleKeyEvent{character, key.wVirtualScanCode, key.dwControlKeyState});
      if (!translated) continue;
      for (WORD repeat = std::max<WORD>(key.wRepeatCount, 1); repeat > 0; --repeat) keys.push_back(*translated);
    }
  }
  return arrived;
}

}  // namespace

namespace {

// A cell without colours, as a terminal without colours draws it: a cell
// on a background other than black reversed (black on light grey), bright
// text intense, the rest light grey on black.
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
    : PacedTerminal(restored_, settings.steady_blink ? BlinkMode::kSteady : BlinkMode::kSoftware, SteadyNow),
      settings_(settings),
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
  const bool stdout_is_console = IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
  set_console_streams(IsConsole(GetStdHandle(STD_INPUT_HANDLE)), stdout_is_console);
  // Redirected output gets the program's bytes as they are, no CR added.
  if (!stdout_is_console) _setmode(_fileno(stdout), _O_BINARY);

  // The console itself, whatever standard input and output are.
  input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  user_output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (input_ == INVALID_HANDLE_VALUE || user_output_ == INVALID_HANDLE_VALUE || !GetConsoleMode(input_, &saved_input_mode_)) {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    if (user_output_ != INVALID_HANDLE_VALUE) CloseHandle(user_output_);
    input_ = user_output_ = nullptr;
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
  use_device(*this);
  return true;
}

ConsoleHost::~ConsoleHost() {
  restore();
  if (input_ != nullptr) CloseHandle(input_);
  if (user_output_ != nullptr) CloseHandle(user_output_);
  ExitRestore::Unregister(this);
}

void ConsoleHost::restore() {
  if (!drives(*this)) return;
  restored_ = RestoredConsole(input_);
  use_device(restored_);
  SetConsoleActiveScreenBuffer(user_output_);
  CloseHandle(buffer_);
  buffer_ = nullptr;
  SetConsoleMode(input_, saved_input_mode_);
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  release_kept_stdout();
}

// cmd.exe reads a batch file in the console's code page. A code page 437
// byte is carried when that code page has the same character at the same
// byte (code page 437 itself, and the letters several others share); never
// in a double-byte code page, whose lead bytes join the byte after them. A
// Unicode key has no code page 437 byte at all.
bool ConsoleHost::carries_typed(const Key& key) const {
  if (key.is_unicode()) return false;
  if (key.code < 0x80) return true;
  const UINT code_page = GetConsoleOutputCP();
  if (code_page == 437) return true;
  CPINFO info{};
  if (code_page == 0 || !GetCPInfo(code_page, &info) || info.MaxCharSize != 1) return false;
  const char32_t glyph = Cp437Glyph(key.code);
  if (glyph > 0xFFFF) return false;
  const wchar_t wide = static_cast<wchar_t>(glyph);
  char byte = 0;
  BOOL substituted = FALSE;
  const int written = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, &wide, 1, &byte, 1, nullptr, &substituted);
  return written == 1 && !substituted && static_cast<unsigned char>(byte) == key.code;
}

bool ConsoleHost::write_stdout_now(std::string_view text) {
  if (!stdout_is_console()) return PacedTerminal::write_stdout_now(text);
  const std::wstring wide = ConsoleText(text);
  DWORD written = 0;
  return WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()), &written,
                       nullptr) != 0;
}

// ---- input -----------------------------------------------------------------

void ConsoleHost::wait(Micros timeout) {
  CheckTermination();
  const HANDLE handles[2] = {input_, g_wake};
  const DWORD result = WaitForMultipleObjects(2, handles, FALSE, Milliseconds(timeout));
  if (result == WAIT_FAILED) {
    // The console is gone: the same as a closed window.
    int expected = 0;
    g_termination.compare_exchange_strong(expected, kClosedStatus);
  }
  CheckTermination();
}

bool ConsoleHost::read(Micros /*now*/, const ScreenView& /*view*/, KeyList& keys) {
  bool arrived = false;
  if (g_break_pending.exchange(false)) {
    keys.push_back(kKeyCtrlC);
    arrived = true;
  }
  if (ReadConsoleKeys(input_, surrogates_, keys)) arrived = true;
  CheckTermination();
  return arrived;
}

void ConsoleHost::discard_input() { FlushConsoleInputBuffer(input_); }

void RestoredConsole::wait(Micros timeout) {
  CheckTermination();
  if (input_ == nullptr) {
    Sleep(Milliseconds(timeout));
    return;
  }
  WaitForSingleObject(input_, Milliseconds(timeout));
  CheckTermination();
}

bool RestoredConsole::read(Micros /*now*/, const ScreenView& /*view*/, KeyList& keys) {
  if (input_ == nullptr) return false;
  // The console is in the user's modes again: line input and echo off for
  // the moment of reading, so that a key press is read as it comes.
  DWORD user_mode = 0;
  GetConsoleMode(input_, &user_mode);
  SetConsoleMode(input_, user_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  const bool arrived = ReadConsoleKeys(input_, surrogates_, keys);
  SetConsoleMode(input_, user_mode);
  CheckTermination();
  return arrived;
}

void RestoredConsole::discard_input() {
  if (input_ != nullptr) FlushConsoleInputBuffer(input_);
}

// ---- output ----------------------------------------------------------------

WindowSize ConsoleHost::size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return {};
  return WindowSize{info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1};
}

// The buffer is kept the window's size, at its top left: anything else
// (the user scrolled, the console grew the buffer) is laid out again.
bool ConsoleHost::layout_lost() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return false;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int cols = info.srWindow.Right - info.srWindow.Left + 1;
  return info.srWindow.Top != 0 || info.srWindow.Left != 0 || info.dwSize.X != cols || info.dwSize.Y != rows;
}

void ConsoleHost::clear() {
  const WindowSize window = size();
  if (window.rows <= 0 || window.cols <= 0) return;
  // The buffer is made exactly the window's size, so nothing scrolls and
  // there are no scroll bars; the window is moved to its top left first.
  const SMALL_RECT top_left{0, 0, static_cast<SHORT>(window.cols - 1), static_cast<SHORT>(window.rows - 1)};
  SetConsoleWindowInfo(buffer_, TRUE, &top_left);
  SetConsoleScreenBufferSize(buffer_, COORD{static_cast<SHORT>(window.cols), static_cast<SHORT>(window.rows)});

  const DWORD area = static_cast<DWORD>(window.rows) * static_cast<DWORD>(window.cols);
  DWORD done = 0;
  FillConsoleOutputCharacterW(buffer_, L' ', area, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(buffer_, 0x07, area, COORD{0, 0}, &done);
  for (Dirty& dirty : dirty_) dirty = Dirty{};
}

void ConsoleHost::put_text(TerminalPosition at, std::wstring_view text) {
  DWORD done = 0;
  WriteConsoleOutputCharacterW(buffer_, text.data(), static_cast<DWORD>(text.size()),
                               COORD{static_cast<SHORT>(at.col), static_cast<SHORT>(at.row)}, &done);
}

RunSink& ConsoleHost::frame_sink(const ScreenView& /*view*/) {
  sink_ = std::make_unique<ConsoleCellSink>(*this);
  return *sink_;
}

// The typing cursor where it shows, in its mode's size (an underline for
// overtype, a full block for insert); otherwise hidden on the focus, so
// that screen readers and magnifiers follow the highlight.
void ConsoleHost::show_frame(const CursorPlacement& placement, const std::optional<TerminalPosition>& at) {
  flush_rows();
  if (at) SetConsoleCursorPosition(buffer_, COORD{static_cast<SHORT>(at->col), static_cast<SHORT>(at->row)});
  const int show = !at || !placement.visible ? 0 : placement.shape == CursorShape::kInsert ? 100 : 25;
  if (show != cursor_shown_) {
    const CONSOLE_CURSOR_INFO cursor_info{static_cast<DWORD>(show == 0 ? 25 : show), show != 0 ? TRUE : FALSE};
    SetConsoleCursorInfo(buffer_, &cursor_info);
    cursor_shown_ = show;
  }
}

void ConsoleHost::flush_rows() {
  const COORD size{TextScreen::kCols, TextScreen::kRows};
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    Dirty& dirty = dirty_[static_cast<std::size_t>(row - 1)];
    if (dirty.to < dirty.from) continue;
    const std::optional<TerminalPosition> from = view().TerminalPositionOf(ScreenCell{row, dirty.from});
    const std::optional<TerminalPosition> to = view().TerminalPositionOf(ScreenCell{row, dirty.to});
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
