// KeyLoop, WaitAnyKey and the idle count. The loop polls without waiting and
// counts its polls; when nothing is typed it sleeps on the terminal instead
// of spinning and counts each elapsed pace of kPollPaceMicros as one poll,
// so the blanker still starts after exactly kIdleLimitPolls polls.
#include <algorithm>
#include <utility>

#include "control/program.h"
#include "launch/launch.h"
#include "side_screens/screen_blanker.h"
#include "select/quick_search.h"

namespace kestrilon {

void Program::IdleWait() {
  Machine& m = machine_;
  if (!m.typeahead.empty() || event_deliverable()) return;
  const long polls_left = kIdleLimitPolls - m.state.IdlePolls;
  const Micros start = m.host.now();
  m.WaitForInput(start + polls_left * kPollPaceMicros);
  // Polls fall every pace after the one just made; those before the moment
  // the wait ended were empty. The next, real poll is the one at or after
  // that moment, so a key is seen by the first poll due once it is there,
  // and the poll that reaches the limit is always a real one.
  const Micros elapsed = m.host.now() - start;
  const long due = static_cast<long>((elapsed + kPollPaceMicros - 1) / kPollPaceMicros);
  m.state.IdlePolls += std::clamp(due - 1, 0L, polls_left - 1);
}

int Program::KeyLoop() {
  Machine& m = machine_;
  ProgramState& s = m.state;
  for (;;) {
    // Top of the loop.
    step();
    s.SearchText.clear();
    step();
    s.IdlePolls = 0;
    for (;;) {
      // Poll step.
      s.KeyText = m.PollKey();
      ++s.IdlePolls;
      if (s.IdlePolls >= kIdleLimitPolls) {
        BlankScreen(m);
        BlankScreen(m);
        WaitAnyKey();
      }
      if (s.KeyText.empty()) {
        IdleWait();
        continue;
      }
      if (s.KeyText == "\r") {
        // The launch works on the entry that was highlighted at Enter: no
        // arrow may move it from here on.
        NavigationHold hold(s.events);
        step();
        s.SearchText.clear();
        return LaunchSelected(m);
      }
      if (s.KeyText == "\033") return QuitToDos(m);
      if (QuickSearch(m, s.KeyText) == Resume::kLoopTop) break;
    }
  }
}

void Program::WaitAnyKey() {
  Machine& m = machine_;
  for (;;) {
    m.state.KeyText = m.PollKey();
    // A left click on the screen that waits counts as a key too.
    if (!m.state.KeyText.empty() || std::exchange(m.state.events.any_key_clicked, false)) break;
    m.WaitForInput(kNever);
  }
  m.state.KeyText.clear();
  Restart();
}

}  // namespace kestrilon
