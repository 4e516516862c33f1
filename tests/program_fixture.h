// Runs the whole program against the fake host and reads back its state.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "control/program.h"
#include "fake_host.h"
#include "grid_expectation.h"

namespace kestrilon::testing {

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : program(host) {}

  void Menu(const std::vector<std::string>& lines) { host.write_file("MENU.DAT", MenuFile(lines)); }

  // Runs until the program ends (the exit status) or the script runs out
  // while it waits for a key (nullopt).
  std::optional<int> Run() {
    try {
      return program.Run();
    } catch (const ScriptExhausted&) {
      return std::nullopt;
    }
  }

  // Runs until the program first waits for a key with nothing left in the
  // script: the screen then shows what the last key left, not the blanker.
  std::optional<int> RunUntilIdle() {
    host.stop_when_idle = true;
    return Run();
  }

  ProgramState& state() { return program.machine().state; }
  const TextScreen& screen() const { return host.screen(); }
  int Tones(double frequency_hz) const {
    int count = 0;
    for (const auto& tone : host.tones) count += tone.frequency_hz == frequency_hz;
    return count;
  }
  // Whether entry i's title shows highlighted (blinking yellow on black).
  bool Highlighted(int entry) const;

  FakeHost host;
  Program program;
};

inline bool ProgramTest::Highlighted(int entry) const {
  return IsHighlightCell(host.screen().at(TitleRow(entry), TitleCol(entry)));
}

inline std::vector<std::string> NumberedMenu(int entries) {
  std::vector<std::string> lines;
  for (int i = 1; i <= entries; ++i) lines.push_back("Entry " + std::to_string(i) + ",echo " + std::to_string(i));
  return lines;
}

}  // namespace kestrilon::testing
