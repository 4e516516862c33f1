// The tone stream that every streaming speaker shares (PortAudio on POSIX,
// wave-out on Windows): the main thread pushes tone and silence commands
// into a lock-free single-producer single-consumer queue, and the audio
// side turns them into samples with a ToneStream. Plain code with no audio
// library, so that it is tested without a device.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/sound/speaker_host.h"
#include "platform/pc.h"

namespace kestrilon {

// A fixed ring of `Capacity` slots shared by exactly one producer thread and
// one consumer thread. Neither side locks or allocates, so the consumer may
// be an audio callback. The counters run freely and wrap; their difference
// is the number of values held.
template <typename T, std::size_t Capacity>
class SpscRing {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");
  static_assert(std::atomic<std::size_t>::is_always_lock_free);

 public:
  static constexpr std::size_t capacity() { return Capacity; }

  // Producer only. Returns false, and leaves the ring as it was, when full.
  bool push(const T& value) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    slots_[tail & (Capacity - 1)] = value;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer only. Returns false when empty.
  bool pop(T& value) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    value = slots_[head & (Capacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Either side; a snapshot that may be stale by the time it is used.
  bool empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }

 private:
  std::array<T, Capacity> slots_{};
  alignas(64) std::atomic<std::size_t> head_{0};  // next slot to pop; written by the consumer
  alignas(64) std::atomic<std::size_t> tail_{0};  // next slot to push; written by the producer
};

struct ToneCommand {
  enum class Kind : std::uint8_t { kTone, kSilence };
  Kind kind = Kind::kSilence;
  double frequency_hz = 0.0;
  std::int64_t samples = 0;  // length of a tone, at the stream's sample rate
};

using ToneQueue = SpscRing<ToneCommand, 64>;

// The producer side: turns the core's timeline (a start and a length on the
// clock) into tone lengths in samples. The core starts each tone at the
// clock's now once the one before has ended, so it starts a little late,
// by however late the wait woke up. Played back to back, those late starts
// would add up and the sound would drift ahead of the clock; so a tone that
// starts less than one tone step (1/32 tick) after the one before ended is
// joined to it: it begins where the other ended and ends where the clock
// says. Positions are counted from `origin` to keep them small and exact.
class ToneTimeline {
 public:
  static constexpr Micros kJoinWithinMicros = kToneStepMicros;

  ToneTimeline(double sample_rate, Micros origin) : sample_rate_(sample_rate), origin_(origin) {}

  // The length in samples of the tone the core starts at `start`; 0 when
  // it is too short to make one sample.
  std::int64_t tone_samples(Micros start, Micros length);
  // Silence at `now`: the next tone starts afresh.
  void silence(Micros now);
  // When the last tone ends by the clock.
  Micros tone_end() const { return tone_end_; }

 private:
  double sample_rate_;
  Micros origin_;
  Micros tone_end_ = 0;
  bool joinable_ = false;
};

// The consumer side: renders the commands from a ToneQueue as one endless
// stream of samples. Tones play one after the other, each for exactly its
// number of samples, with the phase running on from one to the next;
// silence cuts the tone that sounds (with the ramp down) and drops the tones
// waiting behind it; with nothing to play the output is silence.
//
// The callback renders a whole buffer ahead at a time, and the core starts
// the next tone only once the one before has ended by the clock. So that
// the next tone is already waiting when the one before runs out, a tone
// that starts from silence (after a pause, or after a silence command) is
// delayed by a lead: the largest buffer seen (at most 50 ms) plus
// `lead_margin_samples`. The tones that follow it then join seamlessly.
class ToneStream {
 public:
  ToneStream(double sample_rate, int ramp_samples, std::int64_t lead_margin_samples);

  // Takes every command waiting in `queue`, then fills `out` with `frames`
  // samples. Never blocks, never allocates. Returns the number of commands
  // taken.
  std::size_t render(ToneQueue& queue, float* out, std::size_t frames);

  // Nothing sounds and nothing waits to be played.
  bool idle() const { return !wave_.audible() && waiting_count_ == 0; }
  std::int64_t lead_samples() const {
    return static_cast<std::int64_t>(std::min(largest_buffer_, lead_buffer_limit_)) + lead_margin_samples_;
  }

 private:
  void take(const ToneCommand& command);

  SquareWave wave_;
  std::int64_t lead_margin_samples_;
  std::size_t largest_buffer_ = 0;
  std::size_t lead_buffer_limit_;      // 50 ms: a device with longer buffers gets gaps, not long delays
  bool leading_in_ = false;            // counting down the lead before the first waiting tone
  std::int64_t lead_left_samples_ = 0;
  // Tones taken from the queue, waiting their turn: a small FIFO of the
  // queue's size, so that nothing the queue held is lost.
  std::array<ToneCommand, ToneQueue::capacity()> waiting_{};
  std::size_t waiting_first_ = 0;
  std::size_t waiting_count_ = 0;
};

// Both sides of a streaming speaker's tones, for a device that pulls
// samples on a thread of its own: the main thread's play and silence go
// through a ToneTimeline into the ToneQueue; the audio thread's render runs
// the ToneStream and publishes how far it got; drain, at exit, lets the
// tone that sounds end.
class ToneFeed {
 public:
  ToneFeed(double sample_rate, Micros origin, double lead_margin_seconds);

  // Main thread. A full queue means the audio thread no longer takes its
  // commands (the device has failed): the tone is dropped, as on a silent
  // speaker.
  void play(double frequency_hz, Micros start, Micros length);
  void silence(Micros now);

  // Main thread, once at exit while the device still runs: waits until
  // the tone that sounds has ended (if it ends within `limit`, else cuts
  // it) and the audio thread has rendered it. False when the audio thread
  // did not get there in time: it is stalled or broken.
  bool drain(Micros limit);

  // Audio thread: fills `out` with `frames` mono samples.
  void render(float* out, std::size_t frames);

  // Either thread: every command pushed has been taken by the audio thread,
  // and what it rendered since was silence. (The audio thread publishes the
  // count after the sounding flag, so a count that matches comes with a
  // current flag.)
  bool drained() const;

 private:
  // How late the audio thread renders the clock's timeline at most: the
  // lead, and slack for the wake-ups of both threads.
  Micros lag() const;
  bool wait_until_drained(Micros deadline) const;

  double sample_rate_;
  ToneTimeline timeline_;
  ToneQueue queue_;
  ToneStream tone_stream_;           // used by the audio thread only
  std::atomic<std::size_t> commands_pushed_{0};  // written by the main thread only
  std::atomic<std::size_t> commands_taken_{0};
  std::atomic<bool> sounding_{false};
  std::atomic<std::int64_t> lead_samples_{0};
};

}  // namespace kestrilon
