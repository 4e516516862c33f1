// The PortAudio speaker. Without PortAudio at build time
// OpenPortAudioSpeaker returns null.
#include "host/posix/portaudio_speaker.h"

#if defined(KESTRILON_HAVE_PORTAUDIO)
#include <portaudio.h>

#include <cmath>

#include "host/posix/stderr_silenced.h"
#include "host/common/steady_clock.h"
#include "platform/pc.h"
#endif

namespace kestrilon {

#if !defined(KESTRILON_HAVE_PORTAUDIO)

std::unique_ptr<HostSpeaker> OpenPortAudioSpeaker() { return nullptr; }

#else

namespace {

constexpr double kLeadMarginSeconds = 0.003;   // scheduling slack of the main thread and the callback

class PortAudioSpeaker final : public HostSpeaker {
 public:
  PortAudioSpeaker(double sample_rate, int channels)
      : sample_rate_(sample_rate), channels_(channels), feed_(sample_rate, SteadyNow(), kLeadMarginSeconds) {}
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
    if (stream_ != nullptr) feed_.play(frequency_hz, start, length);
  }

  void silence() override {
    if (stream_ != nullptr) feed_.silence(SteadyNow());
  }

  void finish() override {
    if (stream_ == nullptr) return;
    // Let the tone that sounds end, if it ends within a tick, else cut it.
    const bool drained_in_time = Pa_IsStreamActive(stream_) == 1 && feed_.drain(kTickMicros);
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
    self->feed_.render(samples, frames);
    if (self->channels_ == 2) {
      // Rendered mono into the first half; spread it out from the end so
      // that no sample is overwritten before it is copied.
      for (unsigned long i = frames; i-- > 0;) samples[2 * i] = samples[2 * i + 1] = samples[i];
    }
    return paContinue;
  }

  double sample_rate_;
  int channels_;
  PaStream* stream_ = nullptr;
  ToneFeed feed_;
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
