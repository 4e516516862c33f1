// Picks PulseAudio or ALSA and hands the opener to the streaming speaker.
#include "host/posix/sound_device.h"

#include <string>

#include "host/posix/alsa_sink.h"
#include "host/posix/pulse_sink.h"
#include "host/sound/streaming_speaker.h"

namespace kestrilon {
namespace {

constexpr int kSampleRate = 44100;
// 5 ms chunks into a device buffer of 20 ms: a tone sounds 20 to 30 ms
// after its place on the clock, and a busy machine has three chunks of
// slack before the device runs dry (with 15 ms, a loaded test machine
// heard gaps).
constexpr std::size_t kChunkFrames = 220;
constexpr double kBufferSeconds = 0.020;

}  // namespace

std::unique_ptr<HostSpeaker> OpenSoundDeviceSpeaker() {
  StreamingOptions options;
  options.sample_rate = kSampleRate;
  options.chunk_frames = kChunkFrames;
  // A PulseAudio server with a null sink dropped the first 8 to 10 ms of
  // the program's first stream (a click is 1.7 ms); a buffer of silence
  // goes first.
  options.first_silence_frames = static_cast<std::size_t>(kBufferSeconds * kSampleRate);
  const std::string server = RunningPulseServer();
  if (!server.empty()) {
    AvoidPulseCookieFile();
    return std::make_unique<StreamingSpeaker>(
        [server] { return OpenPulseSink(server, kSampleRate, kBufferSeconds); }, options);
  }
  if (HasAlsaDevices()) {
    return std::make_unique<StreamingSpeaker>([] { return OpenAlsaSink(kSampleRate, kBufferSeconds); }, options);
  }
  return nullptr;
}

}  // namespace kestrilon
