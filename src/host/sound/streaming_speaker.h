// The speaker of a sound device: a thread of its own opens the device
// (beside the drawing, never on it) and renders the ToneFeed into it a
// short chunk at a time. Once the last tone has played out, a device that
// can pause is paused at once (a corked PulseAudio stream: the sink idles,
// the thread sleeps, and the next tone starts the stream again without
// opening anything); any other device is closed after a few seconds
// without a tone and opened again for the next one. Either way an idle
// menu keeps neither the sound card nor the sound server awake. The tone
// timeline stays on the clock throughout: tones that come while the device
// opens wait in the feed's queue and play, late by the opening time, once
// it is open.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "host/sound/pcm_sink.h"
#include "host/sound/speaker_host.h"
#include "host/sound/tone_queue.h"

namespace kestrilon {

struct StreamingOptions {
  double sample_rate = 44100.0;
  std::size_t chunk_frames = 220;      // rendered and written at a time
  double lead_margin_seconds = 0.003;  // wake-up slack of the main thread
  // Quiet after the last tone before a device that can pause is paused:
  // what the device holds (PulseAudio is given 20 ms) plays out within it.
  Micros idle_pause_micros = 50'000;
  // Quiet before a device that cannot pause is closed.
  Micros idle_close_micros = 3'000'000;
  // Silence written to the device first when it is opened the first time:
  // a sound server may drop the start of a new client's first stream.
  std::size_t first_silence_frames = 0;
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

  // How many times the device was opened and paused, and whether it plays
  // now (open and not paused).
  int opens() const { return shared_->opens.load(); }
  int pauses() const { return shared_->pauses.load(); }
  bool device_open() const { return shared_->device_open.load(); }
  // The device did not open (or failed): the speaker is silent from then on.
  bool failed() const { return shared_->failed.load(); }

  // How long finish() waits for the thread to stop at most. A sound server
  // that has stopped taking samples keeps the thread in a write; the
  // program is not held up by it: once the device has taken nothing for
  // kStalledMicros, the thread is left to end with the process.
  static constexpr Micros kStopWaitMicros = 300'000;
  static constexpr Micros kStalledMicros = 50'000;

 private:
  // What the thread uses, kept alive by the thread itself as well, so that
  // a thread left behind by finish() never uses freed memory.
  struct Shared {
    Shared(PcmSinkOpener open_device, StreamingOptions streaming);
    PcmSinkOpener open;
    StreamingOptions options;
    ToneFeed feed;
    std::mutex mutex;
    std::condition_variable woken;
    bool stopping = false;  // guarded by mutex
    bool stopped = false;   // guarded by mutex: the thread has closed the device and ends
    std::atomic<bool> failed{false};
    std::atomic<bool> device_open{false};
    std::atomic<int> opens{0};
    std::atomic<int> pauses{0};
    // Until when finish() waits for the thread: kStalledMicros after a
    // write began, or for as long as it takes when the thread is not in a
    // write.
    std::atomic<Micros> busy_until{std::numeric_limits<Micros>::max()};
  };

  static void Run(const std::shared_ptr<Shared>& shared);
  // With the device closed or paused: sleeps until a tone waits or
  // finish() is called; false for the latter.
  static bool WaitForTone(Shared& shared);
  void wake();

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace kestrilon
