// The PortAudio speaker and the ToneStream its callback runs. Without
// PortAudio at build time only the ToneStream is built, and
// OpenPortAudioSpeaker returns null.
#include "host/portaudio_speaker.h"

#include <algorithm>

#if defined(KESTRILON_HAVE_PORTAUDIO)
#include <portaudio.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "host/stderr_silenced.h"
#include "host/steady_clock.h"
#endif

namespace kestrilon {

std::int64_t ToneTimeline::tone_samples(Micros start, Micros length) {
  if (length <= 0) return 0;
  const Micros end = start + length;
  const bool joins = joinable_ && start >= tone_end_ && start - tone_end_ < kJoinWithinMicros;
  const Micros from = joins ? tone_end_ : start;
  const std::int64_t samples = SamplePosition(end - origin_, sample_rate_) - SamplePosition(from - origin_, sample_rate_);
  if (samples <= 0) return 0;
  tone_end_ = end;
  joinable_ = true;
  return samples;
}

void ToneTimeline::silence(Micros now) {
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
  if (command.samples <= 0 || waiting_count_ == waiting_.size()) return;
  waiting_[(waiting_first_ + waiting_count_) % waiting_.size()] = command;
  ++waiting_count_;
}

std::size_t ToneStream::render(ToneQueue& queue, float* out, std::size_t frames) {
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
      if (!leading_in_ && !wave_.audible()) {
        leading_in_ = true;
        lead_left_samples_ = lead_samples();
      }
      if (leading_in_ && lead_left_samples_ > 0) {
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

#if !defined(KESTRILON_HAVE_PORTAUDIO)

std::unique_ptr<HostSpeaker> OpenPortAudioSpeaker() { return nullptr; }

#else

namespace {

constexpr Micros kTickMicros = 54945;          // one clock tick, 1/18.2 s
constexpr double kLeadMarginSeconds = 0.003;   // scheduling slack of the main thread and the callback

class PortAudioSpeaker final : public HostSpeaker {
 public:
  PortAudioSpeaker(double sample_rate, int channels)
      : sample_rate_(sample_rate),
        channels_(channels),
        timeline_(sample_rate, SteadyNow()),
        tone_stream_(sample_rate, static_cast<int>(std::lround(sample_rate * kRampSeconds)),
                     std::llround(sample_rate * kLeadMarginSeconds)) {}
  ~PortAudioSpeaker() override { finish(); }

  PortAudioSpeaker(const PortAudioSpeaker&) = delete;
  PortAudioSpeaker& operator=(const PortAudioSpeaker&) = delete;

  // Opens and starts the stream on `device`; false when it does not open.
  bool start(PaDeviceIndex device, PaTime latency_seconds) {
    PaStreamParameters output{};
    output.device = device;
    output.channelCount = channels_;
    output.sampleFormat = paFloat32;
    output.suggestedLatency = latency_seconds;
    output.hostApiSpecificStreamInfo = nullptr;
    if (Pa_OpenStream(&stream_, nullptr, &output, sample_rate_, paFramesPerBufferUnspecified, paClipOff,
                      &PortAudioSpeaker::Callback, this) != paNoError) {
      stream_ = nullptr;
      return false;
    }
    if (Pa_StartStream(stream_) != paNoError) {
      Pa_CloseStream(stream_);
      stream_ = nullptr;
      return false;
    }
    return true;
  }

  void play(double frequency_hz, Micros start, Micros length) override {
    if (stream_ == nullptr) return;
    const std::int64_t samples = timeline_.tone_samples(start, length);
    if (samples <= 0) return;
    // A full queue means the callback no longer runs: the stream has
    // failed, and the tone is dropped, as on a silent speaker.
    if (queue_.push(ToneCommand{ToneCommand::Kind::kTone, frequency_hz, samples})) ++commands_pushed_;
  }

  void silence() override {
    if (stream_ == nullptr) return;
    if (queue_.push(ToneCommand{})) ++commands_pushed_;
    timeline_.silence(SteadyNow());
  }

  void finish() override {
    if (stream_ == nullptr) return;
    bool drained_in_time = false;
    if (Pa_IsStreamActive(stream_) == 1) {
      // The callback renders the clock's timeline late by the lead; let the
      // tone that sounds end, if it ends within a tick, else cut it.
      const Micros now = SteadyNow();
      const Micros tone_left = std::clamp<Micros>(timeline_.tone_end() - now, 0, kTickMicros);
      drained_in_time = wait_until_drained(now + tone_left + lag());
      if (!drained_in_time) {
        silence();
        drained_in_time = wait_until_drained(SteadyNow() + lag());
      }
    }
    StderrSilenced quiet;
    // Stopping plays out what is rendered; a stream that no longer takes
    // its commands is stalled or broken, and is aborted instead.
    if (drained_in_time) {
      Pa_StopStream(stream_);
    } else {
      Pa_AbortStream(stream_);
    }
    Pa_CloseStream(stream_);
    stream_ = nullptr;
    Pa_Terminate();
  }

 private:
  static int Callback(const void* /*input*/, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* /*time*/, PaStreamCallbackFlags /*status*/,
                      void* user) {
    auto* self = static_cast<PortAudioSpeaker*>(user);
    auto* samples = static_cast<float*>(output);
    const std::size_t taken = self->tone_stream_.render(self->queue_, samples, frames);
    if (self->channels_ == 2) {
      // Rendered mono into the first half; spread it out from the end so
      // that no sample is overwritten before it is copied.
      for (unsigned long i = frames; i-- > 0;) samples[2 * i] = samples[2 * i + 1] = samples[i];
    }
    self->lead_samples_.store(self->tone_stream_.lead_samples(), std::memory_order_relaxed);
    self->sounding_.store(!self->tone_stream_.idle(), std::memory_order_relaxed);
    self->commands_taken_.store(self->commands_taken_.load(std::memory_order_relaxed) + taken,
                                std::memory_order_release);
    return paContinue;
  }

  // Every command pushed has been taken by the callback, and what it
  // rendered since was silence. (The callback publishes the count after
  // the sounding flag, so a count that matches comes with a current flag.)
  bool drained() const {
    return commands_taken_.load(std::memory_order_acquire) == commands_pushed_ &&
           !sounding_.load(std::memory_order_relaxed);
  }

  // How late the callback renders the clock's timeline at most: the lead,
  // and slack for the wake-ups of the callback and of this thread.
  Micros lag() const {
    const double lead_seconds = static_cast<double>(lead_samples_.load(std::memory_order_relaxed)) / sample_rate_;
    return static_cast<Micros>(lead_seconds * 1e6) + 5000;
  }

  bool wait_until_drained(Micros deadline) const {
    while (!drained()) {
      if (SteadyNow() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  double sample_rate_;
  int channels_;
  ToneTimeline timeline_;
  PaStream* stream_ = nullptr;
  ToneQueue queue_;
  ToneStream tone_stream_;  // used by the callback only
  std::size_t commands_pushed_ = 0;  // by the main thread
  std::atomic<std::size_t> commands_taken_{0};
  std::atomic<bool> sounding_{false};
  std::atomic<std::int64_t> lead_samples_{0};
};

}  // namespace

std::unique_ptr<HostSpeaker> OpenPortAudioSpeaker() {
  StderrSilenced quiet;
  if (Pa_Initialize() != paNoError) return nullptr;
  const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (info != nullptr && info->maxOutputChannels > 0) {
    const double rates[] = {info->defaultSampleRate, 48000.0, 44100.0};
    for (const double rate : rates) {
      if (!(rate >= 8000.0 && rate <= 192000.0)) continue;
      // Mono first; some devices take only two channels.
      for (const int channels : {1, 2}) {
        if (channels > info->maxOutputChannels) continue;
        auto speaker = std::make_unique<PortAudioSpeaker>(rate, channels);
        if (speaker->start(device, info->defaultLowOutputLatency)) return speaker;
      }
    }
  }
  Pa_Terminate();
  return nullptr;
}

#endif

}  // namespace kestrilon
