// The speaker of a sound device: a thread of its own opens the device
// (beside the drawing, never on it), renders the ToneFeed into it a short
// chunk at a time, and closes it again after a few seconds without a tone,
// so that an idle menu keeps neither the sound card nor the sound server
// awake. The next tone opens it again. The tone timeline stays on the
// clock throughout: tones that come while the device opens wait in the
// feed's queue and play, late by the opening time, once it is open.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "host/sound/pcm_sink.h"
#include "host/sound/speaker_host.h"
#include "host/sound/tone_queue.h"

namespace kestrilon {

struct StreamingOptions {
  double sample_rate = 44100.0;
  std::size_t chunk_frames = 220;     // rendered and written at a time
  double lead_margin_seconds = 0.003;  // wake-up slack of the main thread
  Micros idle_close_micros = 3'000'000;
};

class StreamingSpeaker final : public HostSpeaker {
 public:
  // Starts the thread, which opens the device at once with `open`.
  StreamingSpeaker(PcmSinkOpener open, StreamingOptions options);
  ~StreamingSpeaker() override;

  StreamingSpeaker(const StreamingSpeaker&) = delete;
  StreamingSpeaker& operator=(const StreamingSpeaker&) = delete;

  void play(double frequency_hz, Micros start, Micros length) override;
  void silence() override;
  void finish() override;

  // How many times the device was opened, and whether it is open now.
  int opens() const { return opens_.load(); }
  bool device_open() const { return device_open_.load(); }
  // The device did not open (or failed): the speaker is silent from then on.
  bool failed() const { return failed_.load(); }

 private:
  void run();
  // With the device closed: sleeps until a tone waits or finish() is called;
  // false for the latter.
  bool wait_for_tone();
  void wake();

  PcmSinkOpener open_;
  StreamingOptions options_;
  ToneFeed feed_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool stopping_ = false;  // guarded by mutex_
  std::atomic<bool> failed_{false};
  std::atomic<bool> device_open_{false};
  std::atomic<int> opens_{0};
  std::thread thread_;
};

}  // namespace kestrilon
