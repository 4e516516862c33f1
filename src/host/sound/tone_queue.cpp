// The tone timeline and the ToneStream shared by the streaming speakers.
#include "host/sound/tone_queue.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/common/steady_clock.h"
#include "platform/rounded.h"

namespace kestrilon {

// Lengths are differences of rounded positions, not rounded lengths, so rounding errors don't add
// up over a run of joined tones.
std::int64_t ToneTimeline::tone_samples(Micros start, Micros length) {
  if (length <= 0) return 0;
  const Micros end = start + length;
  const bool joins = joinable_ && start >= tone_end_ && start - tone_end_ < kJoinWithinMicros;
  // A joined tone takes in the gap before it: after an end at 1000, a tone from 1200 for 5000 runs
  // from 1000 to 6200, so 5200 microseconds are counted.
  const Micros from = joins ? tone_end_ : start;
  const std::int64_t samples = SamplePosition(end - origin_, sample_rate_) - SamplePosition(from - origin_, sample_rate_);
  // Returns before tone_end_ moves, so a later tone that joins still covers this time.
  if (samples <= 0) return 0;
  tone_end_ = end;
  joinable_ = true;
  return samples;
}

void ToneTimeline::silence(Micros now) {
  // An end already past stays; one still to come is pulled back to now, so drain does not wait for
  // a tone that was cut.
  tone_end_ = std::min(tone_end_, now);
  joinable_ = false;
}

ToneStream::ToneStream(double sample_rate, int ramp_samples, std::int64_t lead_margin_samples)
    : wave_(sample_rate, ramp_samples),
      lead_margin_samples_(std::max<std::int64_t>(lead_margin_samples, 0)),
      lead_buffer_limit_(static_cast<std::size_t>(sample_rate * 0.05)) {}

void ToneStream::take(const ToneCommand& command) {
  if (command.kind == ToneCommand::Kind::kSilence) {
    // The next tone starts from silence, with the lead, whenever it comes;
    // the lead is at least the ramp, so the cut tone has died away by then.
    wave_.cut();
    waiting_count_ = 0;
    leading_in_ = true;
    lead_left_samples_ = std::max<std::int64_t>(lead_samples(), wave_.ramp_samples());
    return;
  }
  // A tone dropped here still counts as taken in render, which keeps the totals that drained
  // compares equal.
  if (command.samples <= 0 || waiting_count_ == waiting_.size()) return;
  waiting_[(waiting_first_ + waiting_count_) % waiting_.size()] = command;
  ++waiting_count_;
}

std::size_t ToneStream::render(ToneQueue& queue, float* out, std::size_t frames) {
  // Must come before the commands are taken, as take works out the lead from the largest buffer.
  largest_buffer_ = std::max(largest_buffer_, frames);
  std::size_t taken = 0;
  ToneCommand command;
  while (queue.pop(command)) {
    take(command);
    ++taken;
  }

  std::size_t done = 0;
  while (done < frames) {
    if (!wave_.tone_active() && waiting_count_ > 0) {
      // While the last tone's ramp still sounds, the next tone starts at once without a new lead.
      if (!leading_in_ && !wave_.audible()) {
        leading_in_ = true;
        lead_left_samples_ = lead_samples();
      }
      if (leading_in_ && lead_left_samples_ > 0) {
        // The lead may span buffers: 500 samples with 220 frames a call go as 220, 220 and 60, and
        // the tone starts 60 samples into the third.
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(lead_left_samples_, static_cast<std::int64_t>(frames - done)));
        done += wave_.render(out + done, count);
        lead_left_samples_ -= static_cast<std::int64_t>(count);
        continue;
      }
      leading_in_ = false;
      const ToneCommand& next = waiting_[waiting_first_];
      wave_.start(next.frequency_hz, next.samples);
      waiting_first_ = (waiting_first_ + 1) % waiting_.size();
      --waiting_count_;
    }
    done += wave_.render(out + done, frames - done);
  }
  return taken;
}

ToneFeed::ToneFeed(double sample_rate, Micros origin, double lead_margin_seconds)
    : sample_rate_(sample_rate),
      timeline_(sample_rate, origin),
      tone_stream_(sample_rate, static_cast<int>(Rounded(sample_rate * kRampSeconds)),
                   Rounded(sample_rate * lead_margin_seconds)) {}

void ToneFeed::play(double frequency_hz, Micros start, Micros length) {
  const std::int64_t samples = timeline_.tone_samples(start, length);
  if (samples <= 0) return;
  // Only a command that got into the queue is counted; counting a refused one would keep drained
  // false for good.
  if (queue_.push(ToneCommand{ToneCommand::Kind::kTone, frequency_hz, samples})) ++commands_pushed_;
}

void ToneFeed::silence(Micros now) {
  // A default ToneCommand is a silence.
  if (queue_.push(ToneCommand{})) ++commands_pushed_;
  timeline_.silence(now);
}

bool ToneFeed::drain(Micros limit) {
  // The audio thread renders the clock's timeline late by the lead.
  const Micros now = SteadyNow();
  // With 2 s of tone left and a limit of 0.5 s, this waits 0.5 s plus the lag, then cuts the tone
  // below.
  const Micros tone_left = std::clamp<Micros>(timeline_.tone_end() - now, 0, limit);
  if (wait_until_drained(now + tone_left + lag())) return true;
  silence(SteadyNow());
  return wait_until_drained(SteadyNow() + lag());
}

void ToneFeed::render(float* out, std::size_t frames) {
  const std::size_t taken = tone_stream_.render(queue_, out, frames);
  lead_samples_.store(tone_stream_.lead_samples(), std::memory_order_relaxed);
  sounding_.store(!tone_stream_.idle(), std::memory_order_relaxed);
  // Load and store suffice in place of an atomic add, because only the audio thread writes this
  // count.
  commands_taken_.store(commands_taken_.load(std::memory_order_relaxed) + taken, std::memory_order_release);
}

bool ToneFeed::drained() const {
  // The count must be read first: its acquire makes the flag stored before it visible.
  return commands_taken_.load(std::memory_order_acquire) == commands_pushed_.load() &&
         !sounding_.load(std::memory_order_relaxed);
}

Micros ToneFeed::lag() const {
  const double lead_seconds = static_cast<double>(lead_samples_.load(std::memory_order_relaxed)) / sample_rate_;
  // A lead of 352 samples at 44100 Hz gives 7981 + 5000 = 12981 microseconds.
  return static_cast<Micros>(lead_seconds * 1e6) + 5000;
}

bool ToneFeed::wait_until_drained(Micros deadline) const {
  while (!drained()) {
    if (SteadyNow() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kestrilon
