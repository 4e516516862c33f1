// The keyboard: the type-ahead queue behind PollKey, and the routing of the
// five trapped keys to their events once armed.
#include "screen/machine.h"

namespace kestrilon {

void Machine::CollectKeys() {
  arrived_.clear();
  host.terminal().collect_keys(arrived_);
  for (const Key& key : arrived_) {
    if (key.is_mouse()) continue;  // no mouse press means anything to the core yet
    bool trapped = false;
    for (KeyEvent event : kArmOrder) {
      KeyEventRecord& record = state.events[event];
      if (record.armed && KeyOf(event) == key) {
        record.pending = true;
        trapped = true;
        break;
      }
    }
    if (!trapped && typeahead.size() < kTypeAheadLimit) typeahead.push_back(key);
  }
}

std::string Machine::PollKey() {
  hook.step();
  if (typeahead.empty()) return {};
  const Key key = typeahead.front();
  typeahead.pop_front();
  return key.text();
}

void Machine::BindKeyEvent(KeyEvent event, std::function<void()> handler) {
  hook.step();
  state.events[event].handler = std::move(handler);
}

void Machine::ArmKeyEvent(KeyEvent event) {
  hook.step();
  state.events[event].armed = true;
}

void Machine::WaitForInput(Micros deadline) {
  if (!typeahead.empty() || hook.event_deliverable()) return;
  host.terminal().wait_for_key(deadline);
}

void Machine::PacedPause(long steps, Micros length) {
  const Micros start = host.now();
  for (long done = 0; done < steps;) {
    hook.step();
    ++done;
    if (done >= steps || hook.event_deliverable()) continue;
    // Nothing to deliver: sleep until a key arrives or the pause is over,
    // then count the steps that the elapsed time stands for.
    host.terminal().wait_for_key(start + length);
    const Micros elapsed = host.now() - start;
    const long credited = elapsed >= length ? steps - 1 : static_cast<long>(elapsed * steps / length);
    if (credited > done) done = credited;
  }
}

}  // namespace kestrilon
