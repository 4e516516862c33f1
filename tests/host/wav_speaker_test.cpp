// The WAV-file speaker: plays the program's tones on a virtual clock, reads
// the file back and measures every tone's start, length and pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/sound/speaker_host.h"
#include "host/common/steady_clock.h"
#include "host/native.h"
#include "host/sound/wav_speaker.h"

namespace kestrilon {
namespace {

constexpr double kRate = WavSpeaker::kSampleRate;
constexpr Micros kClick = 1717;  // 0.05 tick, in steps of 1/32 tick
constexpr Micros kTick = 54945;
// The sound of a tone outlasts it by the ramp down, 0.25 ms.
constexpr std::int64_t kRampSamples = 11;

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

std::uint32_t LittleEndian(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

struct WavFile {
  std::vector<unsigned char> bytes;
  std::vector<std::int16_t> samples;
};

// Reads a file written by the speaker, checking every header field on the way.
WavFile ReadWav(const std::string& path) {
  WavFile wav;
  std::ifstream in(path, std::ios::binary);
  wav.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_GE(wav.bytes.size(), 44u);
  if (wav.bytes.size() < 44) return wav;
  const std::string tags(wav.bytes.begin(), wav.bytes.begin() + 44);
  EXPECT_EQ(tags.substr(0, 4), "RIFF");
  EXPECT_EQ(LittleEndian(wav.bytes, 4, 4), wav.bytes.size() - 8);
  EXPECT_EQ(tags.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(LittleEndian(wav.bytes, 16, 4), 16u);     // format chunk size
  EXPECT_EQ(LittleEndian(wav.bytes, 20, 2), 1u);      // PCM
  EXPECT_EQ(LittleEndian(wav.bytes, 22, 2), 1u);      // mono
  EXPECT_EQ(LittleEndian(wav.bytes, 24, 4), 44100u);  // samples a second
  EXPECT_EQ(LittleEndian(wav.bytes, 28, 4), 88200u);  // bytes a second
  EXPECT_EQ(LittleEndian(wav.bytes, 32, 2), 2u);      // bytes a sample
  EXPECT_EQ(LittleEndian(wav.bytes, 34, 2), 16u);     // bits a sample
  EXPECT_EQ(tags.substr(36, 4), "data");
  EXPECT_EQ(LittleEndian(wav.bytes, 40, 4), wav.bytes.size() - 44);
  for (std::size_t at = 44; at + 1 < wav.bytes.size(); at += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(LittleEndian(wav.bytes, at, 2)));
  }
  return wav;
}

// One stretch of sound between silences, as measured from the samples.
struct Sound {
  std::int64_t first = 0;       // sample
  std::int64_t length = 0;      // samples
  double frequency_hz = 0.0;    // from the spacing of its sign changes
  double frequency_error = 0.0;  // relative: a sign change is placed to within a sample
  std::int16_t peak = 0;
};

Sound Measure(const std::vector<std::int16_t>& samples, std::int64_t first, std::int64_t end) {
  Sound sound{first, end - first};
  std::int64_t first_change = -1;
  std::int64_t last_change = -1;
  int changes = 0;
  for (std::int64_t i = first; i < end; ++i) {
    sound.peak = std::max<std::int16_t>(sound.peak, static_cast<std::int16_t>(std::abs(samples[i])));
    if (i > first && (samples[i] > 0) != (samples[i - 1] > 0)) {
      if (first_change < 0) first_change = i;
      last_change = i;
      ++changes;
    }
  }
  if (changes >= 2) {
    const double span = static_cast<double>(last_change - first_change);
    sound.frequency_hz = kRate * (changes - 1) / (2.0 * span);
    sound.frequency_error = 1.5 / span;
  }
  return sound;
}

std::vector<Sound> Sounds(const std::vector<std::int16_t>& samples) {
  std::vector<Sound> sounds;
  const auto size = static_cast<std::int64_t>(samples.size());
  for (std::int64_t i = 0; i < size;) {
    if (samples[i] == 0) {
      ++i;
      continue;
    }
    std::int64_t end = i;
    while (end < size && samples[end] != 0) ++end;
    sounds.push_back(Measure(samples, i, end));
    i = end;
  }
  return sounds;
}

std::int64_t Samples(Micros time) { return SamplePosition(time, kRate); }

struct PlayedTone {
  double frequency_hz;
  Micros start;       // from the speaker's creation
  Micros length;
  Micros silence_at;  // after the start; 0: not cut
  Micros sounds;      // how long it is heard
};

// Plays `tones` through a WAV speaker on a virtual clock and returns the file.
WavFile Record(const char* name, const std::vector<PlayedTone>& tones) {
  const std::string path = TempPath(name);
  const Micros origin = 5'000'000;
  Micros now = origin;
  WavSpeaker speaker(path, [&now] { return now; });
  for (const PlayedTone& tone : tones) {
    now = origin + tone.start;
    speaker.play(tone.frequency_hz, now, tone.length);
    if (tone.silence_at > 0) {
      now += tone.silence_at;
      speaker.silence();
    }
  }
  speaker.finish();
  speaker.play(1000, now + 1000, kTick);  // after finish: ignored, the file stays complete
  return ReadWav(path);
}

TEST(WavSpeaker, PlacesEachToneOnTheTimelineWithItsLengthAndPitch) {
  const std::vector<PlayedTone> kTones = {
      {854, 10'000, kClick, 0, kClick},                      // ButtonClick
      {1854, 20'000, kClick, 0, kClick},                     // StepTone
      {300, 30'000, kTick, 0, kTick},                        // the chirp, with gaps
      {425, 30'000 + kTick + 10'000, kTick, 0, kTick},
      {550, 30'000 + 2 * kTick + 20'000, kTick, 0, kTick},
      {864, 300'000, kTick, 20'000, 20'000},                 // cut by silence after 20 ms
      {440, 400'000, 1'000'000, 0, kTick},                   // still sounding at finish: one more tick
  };
  const WavFile wav = Record("wav_speaker_timeline.wav", kTones);
  const std::vector<Sound> sounds = Sounds(wav.samples);
  ASSERT_EQ(sounds.size(), kTones.size());
  for (std::size_t i = 0; i < kTones.size(); ++i) {
    const PlayedTone& tone = kTones[i];
    SCOPED_TRACE(::testing::Message() << tone.frequency_hz << " Hz at " << tone.start << " us");
    EXPECT_EQ(sounds[i].first, Samples(tone.start));
    EXPECT_EQ(sounds[i].length, Samples(tone.start + tone.sounds) - Samples(tone.start) + kRampSamples - 1);
    EXPECT_NEAR(sounds[i].frequency_hz, tone.frequency_hz, tone.frequency_hz * sounds[i].frequency_error);
    EXPECT_EQ(sounds[i].peak, 8192);  // a quarter of full scale
  }
  // The file ends where the last sound dies away.
  EXPECT_EQ(static_cast<std::int64_t>(wav.samples.size()), sounds.back().first + sounds.back().length + 1);
}

TEST(WavSpeaker, BackToBackTonesSoundAsOneUnbrokenStretch) {
  const WavFile wav = Record("wav_speaker_chirp.wav", {{300, 1'000, kTick, 0, kTick},
                                                       {425, 1'000 + kTick, kTick, 0, kTick},
                                                       {550, 1'000 + 2 * kTick, kTick, 0, kTick}});
  const std::vector<Sound> sounds = Sounds(wav.samples);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].first, Samples(1'000));
  EXPECT_EQ(sounds[0].length, Samples(1'000 + 3 * kTick) - Samples(1'000) + kRampSamples - 1);
  const double kFrequencies[] = {300, 425, 550};
  for (int i = 0; i < 3; ++i) {
    // Each tone's own stretch, 5 ms in from either end.
    const Sound part = Measure(wav.samples, Samples(1'000 + i * kTick + 5'000), Samples(1'000 + (i + 1) * kTick - 5'000));
    EXPECT_NEAR(part.frequency_hz, kFrequencies[i], kFrequencies[i] * part.frequency_error);
  }
}

TEST(WavSpeaker, MakeSpeakerChoosesByTheSetting) {
  const std::string path = TempPath("wav_speaker_setting.wav");
  std::remove(path.c_str());
  const struct {
    std::string setting;
    bool writes_file;
  } kCases[] = {{"off", false}, {"wav:", false}, {"loud", false}, {"wav:" + path, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    std::unique_ptr<HostSpeaker> speaker = MakeSpeaker(c.setting);
    ASSERT_NE(speaker, nullptr);
    // The real clock: the tone's place in the file is not known exactly,
    // its length is.
    speaker->play(1854, SteadyNow(), kClick);
    speaker->finish();
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(in.good(), c.writes_file);
  }
  const std::vector<Sound> sounds = Sounds(ReadWav(path).samples);
  ASSERT_EQ(sounds.size(), 1u);
  // 1717 us at 44.1 kHz is 75.7 samples: 75 or 76, by where it falls.
  EXPECT_GE(sounds[0].length, 75 + kRampSamples - 1);
  EXPECT_LE(sounds[0].length, 76 + kRampSamples - 1);
}

}  // namespace
}  // namespace kestrilon
