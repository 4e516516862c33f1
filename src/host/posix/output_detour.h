// What curses writes during a screen update, caught in a memory file
// instead of reaching the terminal, so that it can be gone over
// (sgr_compactor.h) and sent in one write. Curses writes to the descriptor
// it was started with, and also sets the terminal's modes and asks its size
// through it, so that descriptor stays the terminal's; only for the length
// of a call that writes and does nothing else with the terminal (an update,
// a cursor change) it is pointed at the memory file, then back.
#pragma once

#include <string>

namespace kestrilon {

class OutputDetour {
 public:
  // For the terminal descriptor `fd`, which curses writes to. Where no
  // memory file can be had, begin() refuses and writes go straight on.
  explicit OutputDetour(int fd);
  ~OutputDetour();
  OutputDetour(const OutputDetour&) = delete;
  OutputDetour& operator=(const OutputDetour&) = delete;

  // Whether updates can be detoured at all.
  bool available() const { return terminal_ >= 0 && memory_ >= 0; }
  // From now on, writes to the descriptor land in the memory file. False
  // (nothing changed) when they cannot.
  bool begin();
  // Points the descriptor at the terminal again and appends to `caught`
  // what was written since begin().
  void end(std::string& caught);

  // The terminal, never detoured: for the program's own writes, and for a
  // crash handler that may run during an update.
  int terminal() const { return terminal_ >= 0 ? terminal_ : fd_; }

 private:
  int fd_;
  int terminal_ = -1;  // a copy of fd_ as opened
  int memory_ = -1;
};

}  // namespace kestrilon
