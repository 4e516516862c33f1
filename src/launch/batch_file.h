// A batch file being written: created anew (replacing a file of that name),
// one line at a time with CR LF after each, and put in place in one piece
// when it is closed. Every operation is one step of the program's work, and
// a failing one throws FatalError with the caller's location for that step.
// A file dropped before Close leaves the old file of that name untouched.
// Once Close has put it in place, its bytes are kept in
// Machine::committed_batch for the hand-off to the calling script.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screen/machine.h"

namespace kestrilon {

class BatchFile {
 public:
  BatchFile(Machine& m, std::string_view dos_name, unsigned location);

  void WriteLine(std::string_view text, unsigned location);
  void Close(unsigned location);

 private:
  Machine& m_;
  std::unique_ptr<OutputFile> file_;
  std::string written_;
};

}  // namespace kestrilon
