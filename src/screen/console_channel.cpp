// The console channel: the console device opened as a file with a record of
// 4000 bytes. A write is gathered in the record and handed to the device in
// one piece.
#include "platform/errors.h"
#include "screen/machine.h"

namespace kestrilon {
namespace {
constexpr unsigned kLocationConsoleWrite = 0x0040;
}

void Machine::OpenConsoleChannel() {
  hook_.step();
  state.console_open = true;
}

void Machine::CloseConsoleChannel() {
  hook_.step();
  state.console_open = false;
}

void Machine::WriteConsoleChannel(std::string_view text) {
  hook_.step();
  if (!state.console_open) throw FatalError{error::kBadFileNumber, kLocationConsoleWrite};
  if (text.size() > kConsoleRecordBytes) throw FatalError{error::kFieldOverflow, kLocationConsoleWrite};
  console.Write(text, screen_);
}

}  // namespace kestrilon
