#include "host/windows/waveout_speaker.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "host/common/steady_clock.h"
#include "host/sound/tone_queue.h"
#include "platform/pc.h"

namespace kestrilon {
namespace {

constexpr int kSampleRate = 44100;
constexpr std::size_t kBufferFrames = 441;   // 10 ms a buffer
constexpr std::size_t kBufferCount = 4;      // queued on the device at once
// Wake-ups of the buffer thread come late by several milliseconds on a busy
// machine: the lead covers them on top of one buffer.
constexpr double kLeadMarginSeconds = 0.010;

class WaveOutSpeaker final : public HostSpeaker {
 public:
  WaveOutSpeaker() : feed_(kSampleRate, SteadyNow(), kLeadMarginSeconds) {}
  ~WaveOutSpeaker() override { finish(); }

  WaveOutSpeaker(const WaveOutSpeaker&) = delete;
  WaveOutSpeaker& operator=(const WaveOutSpeaker&) = delete;

  bool start() {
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
      samples_[i].assign(kBufferFrames, 0);
      WAVEHDR& header = headers_[i];
      header = WAVEHDR{};
      header.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
      header.dwBufferLength = static_cast<DWORD>(kBufferFrames * sizeof(std::int16_t));
      if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
        close_device();
        return false;
      }
      header.dwFlags |= WHDR_DONE;  // free to be filled
    }
    thread_ = std::thread([this] { run(); });
    return true;
  }

  void play(double frequency_hz, Micros start, Micros length) override {
    if (device_ != nullptr) feed_.play(frequency_hz, start, length);
  }

  void silence() override {
    if (device_ != nullptr) feed_.silence(SteadyNow());
  }

  void finish() override {
    if (device_ == nullptr) return;
    // Let the tone that sounds end, if it ends within a tick, else cut it;
    // then let the device play out the buffers already queued.
    if (feed_.drain(kTickMicros)) {
      const Micros until = SteadyNow() + static_cast<Micros>(kBufferCount * 10'000 + 20'000);
      while (!all_done() && SteadyNow() < until) Sleep(2);
    }
    stopping_ = true;
    SetEvent(buffer_done_);
    thread_.join();
    close_device();
  }

 private:
  // Fills every buffer the device has given back and queues it again.
  void run() {
    std::array<float, kBufferFrames> rendered{};
    while (!stopping_) {
      for (std::size_t i = 0; i < kBufferCount && !stopping_; ++i) {
        WAVEHDR& header = headers_[i];
        if (!(header.dwFlags & WHDR_DONE)) continue;
        feed_.render(rendered.data(), kBufferFrames);
        for (std::size_t s = 0; s < kBufferFrames; ++s) {
          samples_[i][s] = static_cast<std::int16_t>(std::lround(rendered[s] * 32767.0f));
        }
        header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        if (waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
          // The device has failed: nothing more is played, and the feed's
          // drain at exit finds the commands untaken and gives up.
          header.dwFlags |= WHDR_DONE;
          return;
        }
      }
      WaitForSingleObject(buffer_done_, 100);
    }
  }

  bool all_done() const {
    for (const WAVEHDR& header : headers_) {
      if (!(header.dwFlags & WHDR_DONE)) return false;
    }
    return true;
  }

  void close_device() {
    waveOutReset(device_);
    for (WAVEHDR& header : headers_) {
      if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
    }
    waveOutClose(device_);
    device_ = nullptr;
    CloseHandle(buffer_done_);
    buffer_done_ = nullptr;
  }

  ToneFeed feed_;
  HWAVEOUT device_ = nullptr;
  HANDLE buffer_done_ = nullptr;
  std::array<WAVEHDR, kBufferCount> headers_{};
  std::array<std::vector<std::int16_t>, kBufferCount> samples_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

std::unique_ptr<HostSpeaker> OpenWaveOutSpeaker() {
  if (waveOutGetNumDevs() == 0) return nullptr;
  auto speaker = std::make_unique<WaveOutSpeaker>();
  if (!speaker->start()) return nullptr;
  return speaker;
}

}  // namespace kestrilon
