/*
 * Plays 16-bit mono samples through the Windows waveOut device, using a small ring of buffers that
 * are prepared once and reused. Each header's WHDR_DONE flag says who owns its buffer: set, the
 * sink may fill it; clear, the device is still playing it. The device signals an event when it
 * finishes a buffer, and both write and drain sleep on that event between looks at the flags. The
 * speaker built at the end receives the function that opens this sink.
 */
#include "host/windows/waveout_speaker.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/common/steady_clock.h"
#include "host/sound/pcm_sink.h"
#include "host/sound/streaming_speaker.h"

namespace kestrilon {
namespace {

constexpr int kSampleRate = 44100;
constexpr std::size_t kBufferFrames = 441;  // 10 ms a buffer
constexpr std::size_t kBufferCount = 4;     // queued on the device at once
// Wake-ups of the buffer thread come late by several milliseconds on a busy
// machine: the lead covers them on top of one buffer.
constexpr double kLeadMarginSeconds = 0.010;

// The default output device with kBufferCount buffers; a write fills the
// next one the device has given back, waiting for one when all are queued.
class WaveOutSink final : public PcmSink {
 public:
  WaveOutSink() = default;
  ~WaveOutSink() override { close_device(); }
  WaveOutSink(const WaveOutSink&) = delete;
  WaveOutSink& operator=(const WaveOutSink&) = delete;

  bool open() {
    // Auto-reset: one wait consumes the signal, so several buffers finishing close together may
    // leave a single wake-up. The flags, not the event, tell which are free.
    buffer_done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (buffer_done_ == nullptr) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kSampleRate * 2;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(buffer_done_), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
      device_ = nullptr;
      return false;
    }
    for (std::size_t i = 0; i < kBufferCount; ++i) {
      // The header keeps a raw pointer into this vector, so it must not be resized while the
      // device is open.
      samples_[i].assign(kBufferFrames, 0);
      WAVEHDR& header = headers_[i];
      header = WAVEHDR{};
      header.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
      header.dwBufferLength = static_cast<DWORD>(kBufferFrames * sizeof(std::int16_t));
      // A failure here leaves some headers prepared; the destructor releases those and the device.
      if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) return false;
      header.dwFlags |= WHDR_DONE;  // free to be filled
    }
    return true;
  }

  bool write(const std::int16_t* samples, std::size_t frames) override {
    while (frames > 0) {
      WAVEHDR* free_header = nullptr;
      std::size_t index = 0;
      while (free_header == nullptr) {
        for (std::size_t i = 0; i < kBufferCount; ++i) {
          if (headers_[i].dwFlags & WHDR_DONE) {
            free_header = &headers_[i];
            index = i;
            break;
          }
        }
        if (free_header == nullptr) WaitForSingleObject(buffer_done_, 100);
      }
      // Longer input is split: 1000 frames go out as 441, 441 and 118, the last with a shortened
      // dwBufferLength.
      const std::size_t count = std::min(frames, kBufferFrames);
      std::memcpy(samples_[index].data(), samples, count * sizeof *samples);
      free_header->dwBufferLength = static_cast<DWORD>(count * sizeof *samples);
      // Cleared before the device gets the buffer; clearing it afterwards could wipe out a
      // completion already reported.
      free_header->dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
      if (waveOutWrite(device_, free_header, sizeof *free_header) != MMSYSERR_NOERROR) {
        free_header->dwFlags |= WHDR_DONE;
        return false;
      }
      samples += count;
      frames -= count;
    }
    return true;
  }

  void drain() override {
    // Four full buffers last 40 ms; with 20 ms to spare the wait ends after about 60 ms, even if a
    // flag is still clear.
    const Micros until = SteadyNow() + static_cast<Micros>(kBufferCount * 10'000 + 20'000);
    while (!all_done() && SteadyNow() < until) WaitForSingleObject(buffer_done_, 2);
  }

 private:
  bool all_done() const {
    return std::all_of(headers_.begin(), headers_.end(),
                       [](const WAVEHDR& header) { return (header.dwFlags & WHDR_DONE) != 0; });
  }

  void close_device() {
    if (device_ != nullptr) {
      // Stops playback and hands queued buffers back, as a header still queued cannot be
      // unprepared.
      waveOutReset(device_);
      for (WAVEHDR& header : headers_) {
        if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
      }
      waveOutClose(device_);
      device_ = nullptr;
    }
    // Closed after the device, which signals it.
    if (buffer_done_ != nullptr) CloseHandle(buffer_done_);
    buffer_done_ = nullptr;
  }

  HWAVEOUT device_ = nullptr;
  HANDLE buffer_done_ = nullptr;
  std::array<WAVEHDR, kBufferCount> headers_{};
  std::array<std::vector<std::int16_t>, kBufferCount> samples_;
};

std::unique_ptr<PcmSink> OpenWaveOutSink() {
  auto sink = std::make_unique<WaveOutSink>();
  if (!sink->open()) return nullptr;
  return sink;
}

}  // namespace

std::unique_ptr<HostSpeaker> OpenWaveOutSpeaker() {
  if (waveOutGetNumDevs() == 0) return nullptr;
  StreamingOptions options;
  options.sample_rate = kSampleRate;
  options.chunk_frames = kBufferFrames;
  options.lead_margin_seconds = kLeadMarginSeconds;
  return std::make_unique<StreamingSpeaker>(OpenWaveOutSink, options);
}

}  // namespace kestrilon
