// The square-wave generator shared by the device and the WAV-file speakers.
#include "host/sound/speaker_host.h"

#include <string>

#include "platform/rounded.h"

namespace kestrilon {

std::int64_t SamplePosition(Micros time, double sample_rate) {
  return Rounded(static_cast<double>(time) * sample_rate / 1e6);
}

SquareWave::SquareWave(double sample_rate, int ramp_samples)
    : sample_rate_(sample_rate), ramp_samples_(ramp_samples < 1 ? 1 : ramp_samples) {}

void SquareWave::start(double frequency_hz, std::int64_t samples) {
  if (!audible()) phase_ = 0.0;
  // A tone above half the sample rate cannot be rendered; it would alias
  // into some unrelated audible pitch. It keeps its length but is silent.
  phase_step_ = frequency_hz > 0.0 && frequency_hz < sample_rate_ / 2 ? frequency_hz / sample_rate_ : 0.0;
  remaining_samples_ = samples > 0 ? samples : 0;
}

std::size_t SquareWave::render(float* out, std::size_t frames) {
  std::size_t count = frames;
  if (remaining_samples_ > 0 && static_cast<std::uint64_t>(remaining_samples_) < count) {
    count = static_cast<std::size_t>(remaining_samples_);
  }
  const float level_step = kToneAmplitude / static_cast<float>(ramp_samples_);
  for (std::size_t i = 0; i < count; ++i) {
    if (remaining_samples_ > 0) {
      if (ramp_position_ < ramp_samples_) ++ramp_position_;
      --remaining_samples_;
    } else if (ramp_position_ > 0) {
      --ramp_position_;
    }
    if (ramp_position_ == 0 || phase_step_ == 0.0) {
      out[i] = 0.0f;
      continue;
    }
    const float level =
        ramp_position_ == ramp_samples_ ? kToneAmplitude : level_step * static_cast<float>(ramp_position_);
    out[i] = phase_ < 0.5 ? level : -level;
    phase_ += phase_step_;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
  return count;
}

}  // namespace kestrilon
