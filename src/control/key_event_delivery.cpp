// step(): takes the keys that have arrived and delivers pending trapped
// presses, in arm order. The rules:
//  - while a navigation handler runs, or a navigation step that the quick
//    search takes, nothing is delivered (presses are held, at most one per
//    key);
//  - F1 is never delivered while the help screen runs (it never returns, so
//    its event stays running), nor once a batch file is being created;
//  - navigation handlers wait until the first highlight has been drawn, and
//    while the work in progress holds them (a quick search, a launch or a
//    quit), unless the help screen has taken over from that work;
//  - a navigation handler may interrupt other screen output, so the print
//    cursor and colour are saved before it runs and restored after it.
#include "control/program.h"

namespace kestrilon {
namespace {

bool IsNavigation(KeyEvent event) { return event != KeyEvent::kF1; }

class Running {
 public:
  explicit Running(KeyEventRecord& record) : record_(record) { record_.running = true; }
  ~Running() { record_.running = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  KeyEventRecord& record_;
};

}  // namespace

bool Program::Deliverable(KeyEvent event) const {
  const KeyEvents& events = machine_.state.events;
  const KeyEventRecord& record = events[event];
  if (!record.armed || !record.pending || record.running || !record.handler) return false;
  if (events.search_steps > 0) return false;
  for (KeyEvent other : kArmOrder)
    if (IsNavigation(other) && events[other].running) return false;
  if (!IsNavigation(event)) return !events.f1_dead;
  const bool highlighted = machine_.state.selection.SelIndex != 0;
  return highlighted && (events.help_active || events.navigation_holds == 0);
}

bool Program::event_deliverable() const {
  for (KeyEvent event : kArmOrder)
    if (Deliverable(event)) return true;
  return false;
}

void Program::Deliver(KeyEvent event) {
  KeyEventRecord& record = machine_.state.events[event];
  record.pending = false;
  Running running(record);
  if (!IsNavigation(event)) {
    record.handler();
    return;
  }
  const PrintState saved = machine_.SavePrintState();
  record.handler();
  machine_.RestorePrintState(saved);
}

void Program::step() {
  machine_.CollectKeys();
  for (KeyEvent event : kArmOrder)
    if (Deliverable(event)) Deliver(event);
}

}  // namespace kestrilon
