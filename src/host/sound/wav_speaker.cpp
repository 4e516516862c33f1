// Records tones as segments and renders them into a WAV file at the end.
#include "host/sound/wav_speaker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "host/common/steady_clock.h"
#include "platform/pc.h"
#include "platform/rounded.h"

namespace kestrilon {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit; a longer recording is cut there.
constexpr std::int64_t kMaxSamples = (0xFFFFFFFFLL - kHeaderBytes) / 2;

void PutLittleEndian(unsigned char*& at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

WavSpeaker::WavSpeaker(std::string path, std::function<Micros()> clock)
    : clock_(clock ? std::move(clock) : std::function<Micros()>(SteadyNow)), origin_(clock_()) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ != nullptr && !write_header(0)) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

WavSpeaker::~WavSpeaker() { finish(); }

void WavSpeaker::play(double frequency_hz, Micros start, Micros length) {
  if (file_ == nullptr || length <= 0) return;
  segments_.push_back(Segment{frequency_hz, start - origin_, start - origin_ + length});
}

void WavSpeaker::silence() {
  if (segments_.empty()) return;
  const Micros now = clock_() - origin_;
  Segment& last = segments_.back();
  if (last.end <= now) return;
  last.end = std::max(last.start, now);
  if (last.end == last.start) segments_.pop_back();
}

bool WavSpeaker::write_header(std::uint32_t data_bytes) {
  std::array<unsigned char, kHeaderBytes> header{};
  unsigned char* at = header.data();
  const auto tag = [&at](const char (&name)[5]) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<unsigned char>(name[i]);
  };
  tag("RIFF");
  PutLittleEndian(at, kHeaderBytes - 8 + data_bytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLittleEndian(at, 16, 4);               // size of the format chunk
  PutLittleEndian(at, 1, 2);                // PCM
  PutLittleEndian(at, 1, 2);                // mono
  PutLittleEndian(at, kSampleRate, 4);
  PutLittleEndian(at, kSampleRate * 2, 4);  // bytes a second
  PutLittleEndian(at, 2, 2);                // bytes a sample
  PutLittleEndian(at, 16, 2);               // bits a sample
  tag("data");
  PutLittleEndian(at, data_bytes, 4);
  return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
}

void WavSpeaker::finish() {
  if (file_ == nullptr) return;
  // As on a device: a tone that still sounds ends, within one tick.
  if (!segments_.empty()) {
    Segment& last = segments_.back();
    last.end = std::min(last.end, std::max(last.start, clock_() - origin_ + kTickMicros));
  }
  SquareWave wave(kSampleRate, static_cast<int>(Rounded(kSampleRate * kRampSeconds)));
  std::array<float, 4096> rendered{};
  std::array<unsigned char, 2 * 4096> bytes{};
  std::int64_t written = 0;  // samples in the file so far
  bool ok = true;

  // Renders `count` samples from the wave as it stands (a tone, its ramp
  // down or silence) and appends them to the file.
  const auto emit = [&](std::int64_t count) {
    count = std::min(count, kMaxSamples - written);
    while (ok && count > 0) {
      const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count, rendered.size()));
      const std::size_t made = wave.render(rendered.data(), chunk);
      for (std::size_t i = 0; i < made; ++i) {
        const auto value = static_cast<std::int16_t>(Rounded(rendered[i] * 32767.0f));
        bytes[2 * i] = static_cast<unsigned char>(static_cast<std::uint16_t>(value) & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(static_cast<std::uint16_t>(value) >> 8);
      }
      ok = std::fwrite(bytes.data(), 2, made, file_) == made;
      written += static_cast<std::int64_t>(made);
      count -= static_cast<std::int64_t>(made);
    }
  };

  for (const Segment& segment : segments_) {
    const std::int64_t from = std::max(SamplePosition(segment.start, kSampleRate), written);
    const std::int64_t to = SamplePosition(segment.end, kSampleRate);
    if (to <= from) continue;
    emit(from - written);
    wave.start(segment.frequency_hz, to - from);
    emit(to - from);
  }
  emit(wave.ramp_samples());  // the last tone's ramp down

  // A file that could not be written is left as it is; nothing is reported.
  if (ok) write_header(static_cast<std::uint32_t>(2 * written));
  std::fclose(file_);
  file_ = nullptr;
  segments_.clear();
}

}  // namespace kestrilon
