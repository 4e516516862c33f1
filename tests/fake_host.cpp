#include "fake_host.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "screen/machine.h"

namespace kestrilon::testing {
namespace {

// Removes a folder and everything in it, read-only files too: Windows
// refuses to delete a read-only file, and a test may have made one.
void RemoveTree(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ignored);
  }
  fs::remove_all(path, ignored);
}

std::filesystem::path MakeTemporaryDirectory() {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("kestrilon-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  RemoveTree(path);
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

FakeHost::FakeHost() : directory_(MakeTemporaryDirectory()), files_(directory_.string(), directory_.string()) {}

FakeHost::~FakeHost() { RemoveTree(directory_); }

void FakeHost::Arrive(const std::vector<Key>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) arrived_.push_back(KeyArrival{keys[i], i > 0});
}

void FakeHost::ReleaseDueKeys() {
  while (!timed_.empty() && timed_.front().at <= now_) {
    arrived_.push_back(KeyArrival{timed_.front().key});
    timed_.erase(timed_.begin());
  }
}

void FakeHost::AdvanceClock(Micros at) {
  now_ = std::max(now_, at);
  if (now_ - kStartTime > clock_budget) {
    throw BudgetExceeded("the program ran past the fake host's clock budget of " + std::to_string(clock_budget) +
                         " us (a loop that never ends?)");
  }
}

void FakeHost::Exhausted() {
  if (screen_ != nullptr) screen_when_exhausted_ = *screen_;
  throw ScriptExhausted{};
}

void FakeHost::collect_keys(KeyArrivals& out) {
  ++steps_;
  if (steps_ > step_budget) {
    throw BudgetExceeded("the program ran past the fake host's budget of " + std::to_string(step_budget) +
                         " steps (a loop that never ends?)");
  }
  if (on_step) on_step(steps_);
  for (auto it = stepped_.begin(); it != stepped_.end();) {
    if (it->step <= steps_) {
      arrived_.push_back(KeyArrival{it->key});
      it = stepped_.erase(it);
    } else {
      ++it;
    }
  }
  ReleaseDueKeys();
  out.insert(out.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
}

void FakeHost::wait_for_key(Micros deadline) {
  ReleaseDueKeys();
  if (!arrived_.empty() || !stepped_.empty()) {  // step keys come without waiting
    stalled_waits_ = 0;
    return;
  }
  ++idle_waits_;
  if (!idle_groups_.empty()) {
    stalled_waits_ = 0;
    Arrive(idle_groups_.front());
    idle_groups_.pop_front();
    return;
  }
  if (!timed_.empty() && timed_.front().at < deadline) {
    stalled_waits_ = 0;
    AdvanceClock(timed_.front().at);
    ReleaseDueKeys();
    return;
  }
  if (deadline == kNever || (stop_when_idle && timed_.empty())) Exhausted();
  if (deadline > now_) {
    stalled_waits_ = 0;
  } else if (++stalled_waits_ > stalled_wait_budget) {
    throw BudgetExceeded("the program waited for a key " + std::to_string(stalled_waits_) +
                         " times in a row with a deadline already past (a busy loop?)");
  }
  AdvanceClock(deadline);
}

void FakeHost::sleep_until(Micros deadline) {
  if (deadline == kNever) Exhausted();
  AdvanceClock(deadline);
}

void FakeHost::play(double frequency_hz, Micros start, Micros length) {
  tones.push_back(ToneRecord{frequency_hz, start, length});
}

void FakeHost::type_ahead(const std::vector<Key>& keys) { Arrive(keys); }
void FakeHost::type_ahead(std::string_view characters) { type_ahead(Keys(characters)); }

void FakeHost::press_at_step(Key key, long step) { stepped_.push_back(StepKey{step, key}); }

void FakeHost::press_at(Key key, Micros at) {
  const auto position = std::upper_bound(timed_.begin(), timed_.end(), at,
                                         [](Micros when, const TimedKey& timed) { return when < timed.at; });
  timed_.insert(position, TimedKey{at, key});
}

void FakeHost::press_when_idle(const std::vector<Key>& keys) { idle_groups_.push_back(keys); }
void FakeHost::type_for_prompt(const std::vector<Key>& keys) {
  // Enter, typed ahead before, takes one place in the queue.
  if (keys.size() < kTypeAheadLimit) {
    type_ahead(keys);
  } else {
    press_when_idle(keys);
  }
}
void FakeHost::type_when_idle(std::string_view characters) {
  for (const Key& key : Keys(characters)) press_when_idle(key);
}

std::string FakeHost::read_file(const std::string& name) const {
  std::ifstream in(directory_ / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void FakeHost::write_file(const std::string& name, std::string_view bytes) const {
  std::ofstream out(directory_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<Key> Keys(std::string_view characters) {
  std::vector<Key> keys;
  for (char ch : characters) keys.push_back(Key::Char(static_cast<std::uint8_t>(ch)));
  return keys;
}

std::string MenuFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace kestrilon::testing
