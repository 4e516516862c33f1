// The device thread of the streaming speaker.
#include "host/sound/streaming_speaker.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "host/common/steady_clock.h"
#include "platform/pc.h"
#include "platform/rounded.h"

namespace kestrilon {
namespace {

// The thread is not in a write: asleep for a tone, opening, or draining,
// none of which a stalled device holds up for long.
constexpr Micros kResponsive = std::numeric_limits<Micros>::max();

}  // namespace

StreamingSpeaker::Shared::Shared(PcmSinkOpener open_device, StreamingOptions streaming)
    : open(std::move(open_device)),
      options(streaming),
      feed(streaming.sample_rate, SteadyNow(), streaming.lead_margin_seconds) {}

StreamingSpeaker::StreamingSpeaker(PcmSinkOpener open, StreamingOptions options)
    : shared_(std::make_shared<Shared>(std::move(open), options)) {
  thread_ = std::thread([shared = shared_] { Run(shared); });
}

StreamingSpeaker::~StreamingSpeaker() { finish(); }

void StreamingSpeaker::play(double frequency_hz, Micros start, Micros length) {
  if (shared_->failed.load()) return;
  shared_->feed.play(frequency_hz, start, length);
  wake();
}

void StreamingSpeaker::silence() {
  if (shared_->failed.load()) return;
  shared_->feed.silence(SteadyNow());
  wake();
}

void StreamingSpeaker::wake() {
  // Taking the lock orders the push before the thread's check; notifying a
  // condition nobody waits on costs no system call.
  { std::lock_guard<std::mutex> lock(shared_->mutex); }
  shared_->woken.notify_all();
}

void StreamingSpeaker::finish() {
  if (!thread_.joinable()) return;
  // Let the tone that sounds end, if it ends within a tick, else cut it.
  if (!shared_->failed.load()) shared_->feed.drain(kTickMicros);
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->stopping = true;
  shared_->woken.notify_all();
  const Micros give_up = SteadyNow() + kStopWaitMicros;
  bool stopped = shared_->stopped;
  for (Micros now = SteadyNow(); !stopped && now < give_up && now < shared_->busy_until.load(); now = SteadyNow()) {
    const Micros until = std::min(give_up, shared_->busy_until.load());
    stopped =
        shared_->woken.wait_for(lock, std::chrono::microseconds(until - now), [this] { return shared_->stopped; });
  }
  lock.unlock();
  if (stopped) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

bool StreamingSpeaker::WaitForTone(Shared& shared) {
  std::unique_lock<std::mutex> lock(shared.mutex);
  shared.woken.wait(lock, [&shared] { return shared.stopping || !shared.feed.drained(); });
  return !shared.stopping;
}

void StreamingSpeaker::Run(const std::shared_ptr<Shared>& shared_state) {
  Shared& shared = *shared_state;
  const StreamingOptions& options = shared.options;
  std::vector<float> rendered(options.chunk_frames);
  std::vector<std::int16_t> samples(options.chunk_frames);
  std::unique_ptr<PcmSink> sink;
  bool first = true;
  bool paused = false;
  bool pause_tried = false;
  Micros quiet_since = 0;
  const auto fail = [&] {
    // The device has failed: silent from now on, like a device that never
    // opened.
    shared.failed = true;
    sink.reset();
    shared.device_open = false;
  };
  for (;;) {
    if (sink == nullptr) {
      // Open at once the first time, so that the start-up tones find the
      // device ready; after an idle close, only when a tone waits.
      shared.busy_until = kResponsive;
      if (!first && !WaitForTone(shared)) break;
      sink = shared.open();
      if (sink == nullptr) {
        shared.failed = true;
        break;
      }
      if (first && options.first_silence_frames > 0) {
        const std::vector<std::int16_t> silence(options.first_silence_frames, 0);
        shared.busy_until = SteadyNow() + kStalledMicros;
        if (!sink->write(silence.data(), silence.size())) sink.reset();
      }
      first = false;
      if (sink == nullptr) {
        shared.failed = true;
        break;
      }
      ++shared.opens;
      shared.device_open = true;
      quiet_since = SteadyNow();
      pause_tried = false;
    } else if (paused) {
      shared.busy_until = kResponsive;
      if (!WaitForTone(shared)) break;
      if (!sink->resume()) {
        fail();
        break;
      }
      paused = false;
      shared.device_open = true;
      quiet_since = SteadyNow();
      pause_tried = false;
    }
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      if (shared.stopping) break;
    }
    shared.feed.render(rendered.data(), rendered.size());
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(Rounded(std::clamp(rendered[i], -1.0f, 1.0f) * 32767.0f));
    }
    shared.busy_until = SteadyNow() + kStalledMicros;
    if (!sink->write(samples.data(), samples.size())) {
      fail();
      break;
    }
    const Micros now = SteadyNow();
    if (!shared.feed.drained()) {
      quiet_since = now;
      pause_tried = false;
    } else if (!pause_tried && now - quiet_since >= options.idle_pause_micros) {
      pause_tried = true;
      if (sink->pause()) {
        paused = true;
        ++shared.pauses;
        shared.device_open = false;
      }
    } else if (now - quiet_since >= options.idle_close_micros) {
      // Nothing but silence is left to play: closed at once.
      sink.reset();
      shared.device_open = false;
    }
  }
  if (sink != nullptr) {
    if (!paused) {
      // The drain sleeps while the device plays out; that is progress.
      shared.busy_until = kResponsive;
      sink->drain();
    }
    sink.reset();
    shared.device_open = false;
  }
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.stopped = true;
  shared.woken.notify_all();
}

}  // namespace kestrilon
