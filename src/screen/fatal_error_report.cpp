#include "screen/fatal_error_report.h"

#include <cstdio>
#include <string>

namespace kestrilon {
namespace {

constexpr unsigned kCodeSegment = 0x1000;
constexpr Micros kPauseBeforeWaitMicros = 300'000;
constexpr int kBreakStatus = 130;

// Writes `text` where the user sees it: on the program's own screen at the
// print cursor when standard output is the console (the host prints it once
// more after the terminal is restored), else to standard output alone.
// Line ends in `text` are "\n". False when standard output refused it.
bool Show(Machine& m, std::string_view text) {
  Terminal& terminal = m.host.terminal();
  if (!terminal.write_stdout(text)) return false;
  if (!terminal.stdout_is_console()) return true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    m.PrintText(line, end != std::string_view::npos);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return true;
}

// No trapped key means anything while the report is up: every key is an
// ordinary key, and no handler may start.
void SwitchEventsOff(Machine& m) {
  for (KeyEventRecord& record : m.state.events.records) {
    record.armed = false;
    record.pending = false;
  }
}

void ClosingStep(Machine& m) {
  Terminal& terminal = m.host.terminal();
  if (!terminal.stdin_is_console() || !terminal.stdout_is_console()) return;
  m.PrintText("", true);
  m.PrintText("Hit any key to return to system");
  terminal.sleep_until(m.host.now() + kPauseBeforeWaitMicros);
  m.DiscardKeys();
  m.without_step().ReadKey();
  m.PrintText("", true);
}

}  // namespace

std::string FatalErrorText(const FatalError& failure) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", kCodeSegment, failure.location & 0xFFFF);
  std::string text = "\n";
  text += ErrorMessage(failure.number);
  text += " in module ";
  text += kModuleName;
  text += " at address ";
  text += address;
  text += "\n";
  return text;
}

// A report that standard output refuses (a closed pipe) ends the run with
// 57 "Device I/O error": there is nowhere left to say more.
int FatalErrorReport(Machine& m, const FatalError& failure) {
  SwitchEventsOff(m);
  const bool shown = Show(m, FatalErrorText(failure));
  ClosingStep(m);
  return shown ? failure.number : error::kDeviceIoError;
}

int BreakReport(Machine& m) {
  SwitchEventsOff(m);
  const bool shown = m.host.terminal().write_stdout("*Break*\n");
  if (m.host.terminal().stdout_is_console()) m.PrintText("*Break*");
  ClosingStep(m);
  return shown ? kBreakStatus : error::kDeviceIoError;
}

}  // namespace kestrilon
