// The device thread of the streaming speaker.
#include "host/sound/streaming_speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/common/steady_clock.h"
#include "platform/pc.h"

namespace kestrilon {

StreamingSpeaker::StreamingSpeaker(PcmSinkOpener open, StreamingOptions options)
    : open_(std::move(open)),
      options_(options),
      feed_(options.sample_rate, SteadyNow(), options.lead_margin_seconds),
      thread_([this] { run(); }) {}

StreamingSpeaker::~StreamingSpeaker() { finish(); }

void StreamingSpeaker::play(double frequency_hz, Micros start, Micros length) {
  if (failed_.load()) return;
  feed_.play(frequency_hz, start, length);
  wake();
}

void StreamingSpeaker::silence() {
  if (failed_.load()) return;
  feed_.silence(SteadyNow());
  wake();
}

void StreamingSpeaker::wake() {
  // Taking the lock orders the push before the thread's check; notifying a
  // condition nobody waits on costs no system call.
  { std::lock_guard<std::mutex> lock(mutex_); }
  woken_.notify_one();
}

void StreamingSpeaker::finish() {
  if (!thread_.joinable()) return;
  // Let the tone that sounds end, if it ends within a tick, else cut it.
  if (!failed_.load()) feed_.drain(kTickMicros);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  woken_.notify_one();
  thread_.join();
}

bool StreamingSpeaker::wait_for_tone() {
  std::unique_lock<std::mutex> lock(mutex_);
  woken_.wait(lock, [this] { return stopping_ || !feed_.drained(); });
  return !stopping_;
}

void StreamingSpeaker::run() {
  std::vector<float> rendered(options_.chunk_frames);
  std::vector<std::int16_t> samples(options_.chunk_frames);
  std::unique_ptr<PcmSink> sink;
  bool first = true;
  Micros quiet_since = 0;
  for (;;) {
    if (sink == nullptr) {
      // Open at once the first time, so that the start-up tones find the
      // device ready; after an idle close, only when a tone waits.
      if (!first && !wait_for_tone()) break;
      first = false;
      sink = open_();
      if (sink == nullptr) {
        failed_ = true;
        break;
      }
      ++opens_;
      device_open_ = true;
      quiet_since = SteadyNow();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
    }
    feed_.render(rendered.data(), rendered.size());
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(rendered[i], -1.0f, 1.0f) * 32767.0f));
    }
    if (!sink->write(samples.data(), samples.size())) {
      // The device has failed: silent from now on, like a device that
      // never opened.
      failed_ = true;
      sink.reset();
      device_open_ = false;
      break;
    }
    const Micros now = SteadyNow();
    if (!feed_.drained()) {
      quiet_since = now;
    } else if (now - quiet_since >= options_.idle_close_micros) {
      // Nothing but silence is left to play: closed at once.
      sink.reset();
      device_open_ = false;
    }
  }
  if (sink != nullptr) {
    sink->drain();
    sink.reset();
    device_open_ = false;
  }
}

}  // namespace kestrilon
