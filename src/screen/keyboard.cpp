// The keyboard: the type-ahead queue behind PollKey, the routing of the
// five trapped keys to their events once armed, and of mouse presses by
// what they mean where they land.
#include "screen/machine.h"
#include "screen/mouse_press.h"

namespace kestrilon {
namespace {

constexpr Micros kTypeAheadFullBeepLength =
    static_cast<Micros>(kTypeAheadFullBeep.duration_ticks * kToneStepsPerTick) * kToneStepMicros;

}  // namespace

void Machine::CollectKeys() {
  arrived_.clear();
  host.terminal().collect_keys(arrived_);
  for (const KeyArrival& arrival : arrived_) {
    if (waiting_.size() < kHeldArrivalsLimit) waiting_.push_back(arrival);
  }
  TakeArrivalsInOrder();
}

bool Machine::TakeArrivalsInOrder() {
  // Keys behind one that waits wait too, whichever read they came in: the
  // order stays the order of arrival.
  bool took = false;
  while (!waiting_.empty()) {
    const KeyArrival& next = waiting_.front();
    if (next.follows && IsTrapped(next.key) && !LastKeyDealtWith()) break;
    TakeKey(next.key);
    waiting_.pop_front();
    took = true;
  }
  return took;
}

bool Machine::TakeWaitingArrivals() {
  if (TakeArrivalsInOrder()) return true;
  if (waiting_.empty()) return false;
  for (const KeyArrival& arrival : waiting_) TakeKey(arrival.key);
  waiting_.clear();
  return true;
}

std::optional<KeyEvent> Machine::TrappingEvent(const Key& key) const {
  if (key.is_mouse()) {
    // A press counts for what it means where it lands, when it is taken.
    const PressMeaning meaning = MeaningOfPress(state, key);
    if (meaning == PressMeaning::kEntryClick) {
      if (state.events[KeyEvent::kClick].armed) return KeyEvent::kClick;
      return std::nullopt;
    }
    const std::optional<Key> as_key = KeyOfPress(meaning);
    return as_key ? TrappingEvent(*as_key) : std::nullopt;
  }
  for (KeyEvent event : kArmOrder) {
    if (state.events[event].armed && KeyOf(event) == key) return event;
  }
  return std::nullopt;
}

void Machine::TakeKey(const Key& key) {
  last_trapped_ = TrappingEvent(key);
  if (last_trapped_) {
    KeyEventRecord& record = state.events[*last_trapped_];
    // The click event keeps the cell of the click it holds; a click that
    // comes while one is held is lost, as a further press of a key is.
    if (*last_trapped_ == KeyEvent::kClick && !record.pending) {
      state.events.click_row = key.row;
      state.events.click_col = key.col;
    }
    record.pending = true;
  } else if (key.is_mouse()) {
    TakeUntrappedPress(key);
  } else {
    TypeAhead(key);
  }
}

void Machine::TakeUntrappedPress(const Key& press) {
  const PressMeaning meaning = MeaningOfPress(state, press);
  if (meaning == PressMeaning::kAnyKey) {
    state.events.any_key_clicked = true;
  } else if (const std::optional<Key> as_key = KeyOfPress(meaning)) {
    TypeAhead(*as_key);  // Enter, or F1 and the wheel before their events are armed
  }
  // Otherwise it means nothing here, or it is a click on an entry before
  // the click event is armed (a click has no key to stand for then).
}

void Machine::TypeAhead(const Key& key) {
  // A reader that waits for each key (the line entry) takes a burst as fast
  // as it comes: a paste at the prompt is typed whole. Elsewhere the keys
  // of a burst wait for a program that acts on each.
  const std::size_t limit = reading_keys_ ? kHeldArrivalsLimit : kTypeAheadLimit;
  if (typeahead_.size() < limit) {
    typeahead_.push_back(key);
    return;
  }
  // Beeps never queue: while the beep sounds, a refusal is silent, and so
  // it stays until a key has been read from the queue after the beep: the
  // rest of a paste, read while the beep held the program back, is refused
  // in silence too. A tone of the program's that sounds is cut short by the
  // beep, and the program's next tone waits for the beep to end, so it is
  // heard whole.
  const Micros now = host.now();
  if (refusal_beeped_) return;
  refusal_beeped_ = true;
  if (now < tone_end_) host.speaker().silence();
  host.speaker().play(kTypeAheadFullBeep.frequency_hz, now, kTypeAheadFullBeepLength);
  tone_end_ = beep_end_ = now + kTypeAheadFullBeepLength;
}

bool Machine::LastKeyDealtWith() const {
  // An ordinary key: nothing has joined the queue behind it, so it has been
  // read once the queue is empty. A trapped one: delivered, and its handler
  // has returned (the help screen's never does, and holds nothing back). A
  // restart, which switches the events off, deals with it too.
  if (!last_trapped_) return typeahead_.empty();
  const KeyEventRecord& record = state.events[*last_trapped_];
  const bool returns = *last_trapped_ != KeyEvent::kF1;
  return !record.armed || (!record.pending && !(returns && record.running));
}

void Machine::DiscardKeys() {
  host.terminal().discard_keys();
  typeahead_.clear();
  waiting_.clear();
}

std::string Machine::PollKey() {
  hook_.step();
  if (typeahead_.empty()) return {};
  return TakeQueuedKey().text();
}

Key Machine::TakeQueuedKey() {
  const Key key = typeahead_.front();
  typeahead_.pop_front();
  if (host.now() >= beep_end_) refusal_beeped_ = false;
  return key;
}

void Machine::BindKeyEvent(KeyEvent event, std::function<void()> handler) {
  hook_.step();
  state.events[event].handler = std::move(handler);
}

void Machine::ArmKeyEvent(KeyEvent event) {
  hook_.step();
  state.events[event].armed = true;
}

void Machine::WaitForInput(Micros deadline) {
  if (!typeahead_.empty() || hook_.event_deliverable()) return;
  if (TakeWaitingArrivals()) return;
  host.terminal().wait_for_key(deadline);
}

Key Machine::WaitForKey() {
  reading_keys_ = true;
  const struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{reading_keys_};
  for (;;) {
    CollectKeys();
    if (!typeahead_.empty()) break;
    if (TakeWaitingArrivals()) continue;
    host.terminal().wait_for_key(kNever);
  }
  return TakeQueuedKey();
}

void Machine::PacedPause(long steps, Micros length) {
  const Micros start = host.now();
  for (long done = 0; done < steps;) {
    hook_.step();
    ++done;
    if (done >= steps || hook_.event_deliverable() || TakeWaitingArrivals()) continue;
    // Nothing to deliver: sleep until a key arrives or the pause is over,
    // then count the steps that the elapsed time stands for.
    host.terminal().wait_for_key(start + length);
    const Micros elapsed = host.now() - start;
    const long credited = elapsed >= length ? steps - 1 : static_cast<long>(elapsed * steps / length);
    if (credited > done) done = credited;
  }
}

}  // namespace kestrilon
