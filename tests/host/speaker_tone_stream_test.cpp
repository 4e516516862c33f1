// The streaming speakers' shared pieces without a device: the lock-free command
// queue, and the ToneStream that its callback runs, compared sample by
// sample with the square wave it is meant to produce.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/sound/tone_queue.h"

namespace kestrilon {
namespace {

TEST(SpscRing, KeepsOrderAndRefusesWhenFull) {
  SpscRing<int, 4> ring;
  int value = 0;
  EXPECT_TRUE(ring.empty());
  EXPECT_FALSE(ring.pop(value));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(ring.push(i));
  EXPECT_FALSE(ring.push(5));  // full: refused, and nothing is overwritten
  ASSERT_TRUE(ring.pop(value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(ring.push(5));  // one slot free again, across the wrap
  std::vector<int> rest;
  while (ring.pop(value)) rest.push_back(value);
  EXPECT_EQ(rest, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_TRUE(ring.empty());
}

TEST(SpscRing, HandsOverEveryValueInOrderBetweenThreads) {
  constexpr int kCount = 100000;
  SpscRing<int, 8> ring;
  std::thread producer([&ring] {
    for (int i = 0; i < kCount;) {
      if (ring.push(i)) ++i;
    }
  });
  int expected = 0;
  int value = 0;
  bool in_order = true;
  while (expected < kCount) {
    if (!ring.pop(value)) continue;
    in_order = in_order && value == expected;
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(in_order);
  EXPECT_TRUE(ring.empty());
}

std::int64_t At48k(Micros time) { return SamplePosition(time, 48000); }

TEST(ToneTimeline, JoinsLateStartsAndOtherwiseFollowsTheClock) {
  constexpr Micros kClick = 1717;
  const struct {
    const char* what;
    Micros at;       // a tone starts (or, with length 0, silence)
    Micros length;
    std::int64_t samples;
  } kEvents[] = {
      {"first tone", 10'000, kClick, At48k(11'717) - At48k(10'000)},
      {"0.6 ms late: joined, from the last end", 12'317, kClick, At48k(14'034) - At48k(11'717)},
      {"a whole step late: a pause of its own", 15'751, kClick, At48k(17'468) - At48k(15'751)},
      {"silence", 16'000, 0, 0},
      {"right after silence: starts afresh", 16'100, kClick, At48k(17'817) - At48k(16'100)},
      {"exactly back to back", 17'817, 54'945, At48k(72'762) - At48k(17'817)},
      {"shorter than a sample", 72'762, 10, 0},
  };
  ToneTimeline timeline(48000, /*origin=*/0);
  for (const auto& event : kEvents) {
    SCOPED_TRACE(event.what);
    if (event.length == 0) {
      timeline.silence(event.at);
      EXPECT_EQ(timeline.tone_end(), event.at);
    } else {
      EXPECT_EQ(timeline.tone_samples(event.at, event.length), event.samples);
    }
  }
}

// 48 kHz with frequencies whose phase steps are exact binary fractions
// (1500 Hz = 1/32 cycle a sample), so the expected wave is exact too.
constexpr double kRate = 48000.0;
constexpr int kRamp = 4;
constexpr std::size_t kBuffer = 16;  // every render call; the lead is one buffer

ToneCommand Tone(double frequency_hz, std::int64_t samples) {
  return ToneCommand{ToneCommand::Kind::kTone, frequency_hz, samples};
}

// What the stream should produce: tones placed at given samples, each
// continuing the phase of the one before when it joins it, the gain rising
// over the ramp from silence and falling over the ramp after the last.
class ExpectedWave {
 public:
  explicit ExpectedWave(std::size_t length) : samples_(length, 0.0f) {}

  // A run of tones, back to back, starting from silence at `start`.
  void add_run(std::size_t start, const std::vector<ToneCommand>& tones) {
    double phase = 0.0;
    int gain = 0;
    std::size_t at = start;
    double step = 0.0;
    for (const ToneCommand& tone : tones) {
      step = tone.frequency_hz / kRate;
      for (std::int64_t i = 0; i < tone.samples; ++i) {
        gain = gain < kRamp ? gain + 1 : gain;
        put(at++, gain, phase);
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
      }
    }
    while (--gain > 0) {
      put(at++, gain, phase);
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
    }
  }
  const std::vector<float>& samples() const { return samples_; }

 private:
  void put(std::size_t at, int gain, double phase) {
    const float level = kToneAmplitude * static_cast<float>(gain) / kRamp;
    samples_.at(at) = phase < 0.5 ? level : -level;
  }
  std::vector<float> samples_;
};

// Renders `buffers` callbacks of kBuffer samples, pushing `between[i]`
// before callback i, as the main thread would while the stream runs.
std::vector<float> Render(ToneStream& stream, ToneQueue& queue, std::size_t buffers,
                          const std::vector<std::vector<ToneCommand>>& between) {
  std::vector<float> out(buffers * kBuffer, 1.0f);
  for (std::size_t i = 0; i < buffers; ++i) {
    if (i < between.size()) {
      for (const ToneCommand& command : between[i]) EXPECT_TRUE(queue.push(command));
    }
    stream.render(queue, out.data() + i * kBuffer, kBuffer);
  }
  return out;
}

const ToneCommand kSilence{};

// "" when the two waves are the same, else where they first differ.
std::string Difference(const std::vector<float>& got, const std::vector<float>& expected) {
  if (got.size() != expected.size()) return "length " + std::to_string(got.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != expected[i]) {
      return "sample " + std::to_string(i) + ": " + std::to_string(got[i]) + ", expected " +
             std::to_string(expected[i]);
    }
  }
  return "";
}

TEST(ToneStream, RendersTonesSampleExactWithContinuousPhase) {
  const struct {
    const char* what;
    std::vector<std::vector<ToneCommand>> pushed;  // before each callback
    std::size_t run_start;                        // where the tones start: after the lead
    std::vector<ToneCommand> run;                 // what sounds, back to back
  } kCases[] = {
      {"one tone from silence", {{Tone(1500, 40)}}, kBuffer, {Tone(1500, 40)}},
      {"a tone shorter than the ramp", {{Tone(1500, 2)}}, kBuffer, {Tone(1500, 2)}},
      {"a tone pushed later waits its own lead", {{}, {}, {Tone(3000, 20)}}, 3 * kBuffer, {Tone(3000, 20)}},
      // Each tone is pushed while the one before still sounds, as the core
      // does: they join with no gap, no dip in level and no phase jump (the
      // first ends a quarter into a cycle, the second starts there).
      {"back-to-back tones",
       {{Tone(1500, 40)}, {}, {Tone(3000, 24)}, {Tone(750, 50)}},
       kBuffer,
       {Tone(1500, 40), Tone(3000, 24), Tone(750, 50)}},
      {"tones queued together", {{Tone(750, 30), Tone(1500, 10)}}, kBuffer, {Tone(750, 30), Tone(1500, 10)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ToneQueue queue;
    ToneStream stream(kRate, kRamp, /*lead_margin_samples=*/0);
    const std::vector<float> got = Render(stream, queue, 12, c.pushed);
    ExpectedWave expected(got.size());
    expected.add_run(c.run_start, c.run);
    EXPECT_EQ(Difference(got, expected.samples()), "");
    EXPECT_TRUE(stream.idle());
  }
}

TEST(ToneStream, SilenceCutsAtOnceAndDropsWaitingTones) {
  ToneQueue queue;
  ToneStream stream(kRate, kRamp, /*lead_margin_samples=*/0);
  // A long tone starts after the lead at 16; at 48 a tone is queued behind
  // it, then silence, then one more tone, all before the same callback.
  const std::vector<float> got =
      Render(stream, queue, 10, {{Tone(1500, 1000)}, {}, {}, {Tone(3000, 100), kSilence, Tone(750, 20)}});
  ExpectedWave expected(got.size());
  // The long tone sounds 32 samples (48 - 16), then ramps down; the 3000 Hz
  // tone never sounds; the last tone starts from silence one lead later.
  expected.add_run(kBuffer, {Tone(1500, 32)});
  expected.add_run(3 * kBuffer + kBuffer, {Tone(750, 20)});
  EXPECT_EQ(Difference(got, expected.samples()), "");
}

TEST(ToneStream, LeadGrowsWithTheLargestBufferAndMargin) {
  ToneQueue queue;
  ToneStream stream(kRate, kRamp, /*lead_margin_samples=*/5);
  std::vector<float> out(300, 1.0f);
  stream.render(queue, out.data(), 100);  // nothing queued: silence, and the largest buffer
  ASSERT_TRUE(queue.push(Tone(1500, 8)));
  stream.render(queue, out.data() + 100, 40);
  stream.render(queue, out.data() + 140, 160);
  ExpectedWave expected(300);
  expected.add_run(100 + 100 + 5, {Tone(1500, 8)});  // largest buffer so far, plus the margin
  EXPECT_EQ(Difference(out, expected.samples()), "");
}

}  // namespace
}  // namespace kestrilon
