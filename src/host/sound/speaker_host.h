// The speaker host: the Speaker that main hands to the program (host/native
// chooses it from the KESTRILON_SOUND setting), and the square-wave
// generator that every sounding speaker shares, so that the sound device
// and the WAV file sound alike.
// The core keeps the tone timeline on the clock; a speaker only renders it.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/host.h"

namespace kestrilon {

class HostSpeaker : public Speaker {
 public:
  // Called once by main at exit: lets a tone that still sounds end (at most
  // one clock tick), then closes the device or the file. Play and silence
  // do nothing afterwards.
  virtual void finish() = 0;
};

// Peak level of every tone, as a fraction of full scale. A square wave at
// full scale is painfully loud next to ordinary desktop sounds.
inline constexpr float kToneAmplitude = 0.25f;

// Gain ramps last 0.25 ms: long enough that a tone's start and stop do not
// click, short enough that a 1.7 ms click tone keeps its shape.
inline constexpr double kRampSeconds = 0.00025;

// Number of samples at `sample_rate` from 0 to `time` (µs on the clock),
// rounded to the nearest. A segment from a to b lasts Position(b) -
// Position(a) samples, so back-to-back segments add up without drift.
std::int64_t SamplePosition(Micros time, double sample_rate);

// A square-wave oscillator that renders tones with sample-exact lengths.
// While a tone sounds the gain rises to 1 over the ramp; once the tone has
// ended (or is cut) the gain falls back to 0 over the ramp, the wave running
// on meanwhile, and then the output is exact zeros. A tone started while
// the wave is still audible continues its phase, so back-to-back tones join
// without a click; a tone started from silence begins at phase 0.
class SquareWave {
 public:
  SquareWave(double sample_rate, int ramp_samples);

  // Starts a tone of `samples` samples at the next sample rendered,
  // replacing any tone that sounds.
  void start(double frequency_hz, std::int64_t samples);
  // Ends the tone at the next sample; the gain falls over the ramp.
  void cut() { remaining_samples_ = 0; }

  bool tone_active() const { return remaining_samples_ > 0; }
  bool audible() const { return remaining_samples_ > 0 || ramp_position_ > 0; }
  std::int64_t remaining_samples() const { return remaining_samples_; }
  int ramp_samples() const { return ramp_samples_; }

  // Renders up to `frames` samples into `out`. Stops early at the last
  // sample of an active tone, so that the caller can start the next one
  // exactly there; returns the number of samples written.
  std::size_t render(float* out, std::size_t frames);

 private:
  double sample_rate_;
  int ramp_samples_;
  int ramp_position_ = 0;  // the gain is ramp_position_ / ramp_samples_
  double phase_ = 0.0;     // in cycles, 0 to 1; the first half is high
  double phase_step_ = 0.0;
  std::int64_t remaining_samples_ = 0;
};

}  // namespace kestrilon
