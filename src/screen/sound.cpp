// PlayTone and PlayChirp. A tone is a segment on a timeline kept with the
// host's clock, so the timing is the same whether or not a sound device
// plays it: PlayTone waits until the segment before has ended, then starts
// its own and returns at once.
#include <cmath>

#include "platform/errors.h"
#include "screen/machine.h"
#include "platform/rounded.h"

namespace kestrilon {
namespace {

constexpr unsigned kLocationPlayTone = 0x0030;
constexpr double kMinFrequencyHz = 37, kMaxFrequencyHz = 32767;
constexpr double kMicrosPerToneStep = 1e6 / kTicksPerSecond / kToneStepsPerTick;

}  // namespace

void Machine::PlayTone(double frequency_hz, double duration_ticks) {
  hook_.step();
  if (!(frequency_hz >= kMinFrequencyHz && frequency_hz <= kMaxFrequencyHz) || !(duration_ticks >= 0))
    throw FatalError{error::kIllegalFunctionCall, kLocationPlayTone};
  if (duration_ticks == 0) {
    StopTone();
    return;
  }
  // The small epsilon keeps 0.05 * 32 = 1.6 (and 1 * 32) from rounding down
  // a step through floating-point noise.
  const double steps = std::floor(duration_ticks * kToneStepsPerTick + 1e-9);
  if (steps < 1) {  // too short to make one step: nothing sounds
    StartTone(frequency_hz, 0);
    return;
  }
  StartTone(frequency_hz, static_cast<Micros>(Rounded(steps * kMicrosPerToneStep)));
}

void Machine::StartTone(double frequency_hz, Micros length) {
  // The wait holds trapped presses: no step happens until it is over.
  if (host.now() < tone_end_) host.terminal().sleep_until(tone_end_);
  if (length <= 0) return;
  const Micros start = host.now();
  host.speaker().play(frequency_hz, start, length);
  tone_end_ = start + length;
}

void Machine::PlayChirp() {
  for (double frequency = kChirpFirstHz; frequency <= kChirpLastHz; frequency += kChirpStepHz) {
    hook_.step();
    PlayTone(frequency, 1);
  }
}

void Machine::StopTone() {
  host.speaker().silence();
  tone_end_ = host.now();
}

}  // namespace kestrilon
