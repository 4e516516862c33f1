// The streaming speaker's device thread against a fake device: it opens
// the device at once, plays what the feed renders, pauses a device that can
// pause (or closes one that cannot) once no tone has sounded for the idle
// time, and starts it again (or opens it again) for the next tone. The waits below are bounded polls for an outcome; nothing is timed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/common/steady_clock.h"
#include "host/sound/streaming_speaker.h"

namespace kestrilon {
namespace {

constexpr double kRate = 44100.0;
constexpr std::size_t kChunk = 220;

// What one opening of the fake device was given.
struct Opening {
  std::vector<std::int16_t> samples;
  bool drained = false;
  bool closed = false;
  int pauses = 0;
  int resumes = 0;
  bool paused = false;
  bool written_while_paused = false;
};

struct Openings {
  std::mutex mutex;
  std::vector<std::shared_ptr<Opening>> list;
};

// Takes samples at about the real pace (a chunk per chunk's time), so that
// the thread runs as on a device.
class FakeSink final : public PcmSink {
 public:
  FakeSink(std::shared_ptr<Opening> opening, Openings& all, bool pausable)
      : opening_(std::move(opening)), all_(all), pausable_(pausable) {}
  ~FakeSink() override {
    std::lock_guard<std::mutex> lock(all_.mutex);
    opening_->closed = true;
  }
  bool write(const std::int16_t* samples, std::size_t frames) override {
    {
      std::lock_guard<std::mutex> lock(all_.mutex);
      opening_->samples.insert(opening_->samples.end(), samples, samples + frames);
      if (opening_->paused) opening_->written_while_paused = true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(frames * 1e6 / kRate)));
    return true;
  }
  void drain() override {
    std::lock_guard<std::mutex> lock(all_.mutex);
    opening_->drained = true;
  }
  bool pause() override {
    if (!pausable_) return false;
    std::lock_guard<std::mutex> lock(all_.mutex);
    ++opening_->pauses;
    opening_->paused = true;
    return true;
  }
  bool resume() override {
    std::lock_guard<std::mutex> lock(all_.mutex);
    ++opening_->resumes;
    opening_->paused = false;
    return true;
  }

 private:
  std::shared_ptr<Opening> opening_;
  Openings& all_;
  bool pausable_;
};

StreamingOptions Options() {
  StreamingOptions options;
  options.sample_rate = kRate;
  options.chunk_frames = kChunk;
  options.idle_pause_micros = 100'000;
  options.idle_close_micros = 100'000;
  return options;
}

PcmSinkOpener FakeOpener(Openings& all, bool pausable = false) {
  return [&all, pausable]() -> std::unique_ptr<PcmSink> {
    auto opening = std::make_shared<Opening>();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.list.push_back(opening);
    return std::make_unique<FakeSink>(opening, all, pausable);
  };
}

// Polls `done` until it holds, for at most 10 seconds.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::size_t Sounding(const Opening& opening) {
  std::size_t count = 0;
  for (std::int16_t sample : opening.samples) count += sample != 0 ? 1 : 0;
  return count;
}

// A tone of `micros` lasts this many samples, plus at most the fade out.
constexpr std::size_t kRampSamples = 11;  // 0.25 ms at 44.1 kHz
std::size_t ToneSamples(Micros micros) { return static_cast<std::size_t>(std::llround(micros * kRate / 1e6)); }

TEST(StreamingSpeaker, ClosesTheDeviceWhenIdleAndOpensItAgainForTheNextTone) {
  Openings all;
  StreamingSpeaker speaker(FakeOpener(all), Options());
  ASSERT_TRUE(Eventually([&] { return speaker.device_open(); })) << "the device is opened at once";
  speaker.play(1000.0, SteadyNow(), 2000);
  ASSERT_TRUE(Eventually([&] { return !speaker.device_open(); })) << "closed after the idle time";
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    ASSERT_EQ(all.list.size(), 1u);
    EXPECT_FALSE(all.list[0]->drained) << "closed at once: only silence was left to play";
    EXPECT_TRUE(all.list[0]->closed);
    EXPECT_GE(Sounding(*all.list[0]), ToneSamples(2000));
    EXPECT_LE(Sounding(*all.list[0]), ToneSamples(2000) + kRampSamples);
  }
  EXPECT_EQ(speaker.opens(), 1);

  speaker.play(1500.0, SteadyNow(), 3000);
  ASSERT_TRUE(Eventually([&] { return speaker.opens() == 2; })) << "the next tone opens the device again";
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lock(all.mutex);
    return all.list.size() == 2 && Sounding(*all.list[1]) >= ToneSamples(3000);
  })) << "the tone is played on the reopened device";
  speaker.finish();
  std::lock_guard<std::mutex> lock(all.mutex);
  EXPECT_LE(Sounding(*all.list[1]), ToneSamples(3000) + kRampSamples);
  EXPECT_TRUE(all.list[1]->drained) << "finish lets the device play out what it holds";
  EXPECT_TRUE(all.list[1]->closed) << "finish closes the device";
  EXPECT_FALSE(speaker.device_open());
}

TEST(StreamingSpeaker, PausesADeviceThatCanPauseAndStartsItAgainForTheNextTone) {
  Openings all;
  StreamingSpeaker speaker(FakeOpener(all, /*pausable=*/true), Options());
  ASSERT_TRUE(Eventually([&] { return speaker.device_open(); }));
  speaker.play(1000.0, SteadyNow(), 2000);
  ASSERT_TRUE(Eventually([&] { return speaker.pauses() == 1; })) << "paused after the idle time";
  EXPECT_FALSE(speaker.device_open());
  std::size_t written = 0;
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    ASSERT_EQ(all.list.size(), 1u);
    EXPECT_FALSE(all.list[0]->closed) << "paused, not closed";
    EXPECT_GE(Sounding(*all.list[0]), ToneSamples(2000));
    written = all.list[0]->samples.size();
  }
  // A paused device is left alone: the thread sleeps until the next tone.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    EXPECT_EQ(all.list[0]->samples.size(), written) << "samples written to a paused device";
  }

  speaker.play(1500.0, SteadyNow(), 3000);
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lock(all.mutex);
    return Sounding(*all.list[0]) >= ToneSamples(2000) + ToneSamples(3000);
  })) << "the next tone plays on the same device, started again";
  speaker.finish();
  std::lock_guard<std::mutex> lock(all.mutex);
  EXPECT_EQ(all.list.size(), 1u) << "never opened a second time";
  EXPECT_EQ(speaker.opens(), 1);
  EXPECT_EQ(all.list[0]->resumes, 1);
  EXPECT_FALSE(all.list[0]->written_while_paused);
  EXPECT_TRUE(all.list[0]->closed) << "finish closes the device";
}

TEST(StreamingSpeaker, TonesBeforeTheDeviceIsReadyPlayOnceItIs) {
  Openings all;
  std::atomic<bool> let_open{false};
  PcmSinkOpener fake = FakeOpener(all);
  StreamingSpeaker speaker(
      [&]() {
        while (!let_open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return fake();
      },
      Options());
  // Three clicks back to back while the device is still opening.
  Micros start = SteadyNow();
  for (int i = 0; i < 3; ++i) {
    speaker.play(854.0, start, 1717);
    start += 1717;
  }
  EXPECT_FALSE(speaker.device_open());
  let_open = true;
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lock(all.mutex);
    return !all.list.empty() && Sounding(*all.list[0]) >= ToneSamples(3 * 1717);
  })) << "the waiting tones are played once the device is open";
  speaker.finish();
  std::lock_guard<std::mutex> lock(all.mutex);
  EXPECT_LE(Sounding(*all.list[0]), ToneSamples(3 * 1717) + kRampSamples);
}

TEST(StreamingSpeaker, ADeviceThatDoesNotOpenLeavesTheSpeakerSilent) {
  std::atomic<int> attempts{0};
  StreamingSpeaker speaker(
      [&]() -> std::unique_ptr<PcmSink> {
        ++attempts;
        return nullptr;
      },
      Options());
  ASSERT_TRUE(Eventually([&] { return speaker.failed(); }));
  speaker.play(1000.0, SteadyNow(), 2000);
  speaker.silence();
  speaker.finish();
  EXPECT_EQ(attempts.load(), 1) << "a tone after the failure does not try again";
  EXPECT_EQ(speaker.opens(), 0);
}

// A device that stops taking samples: its write does not return until the
// test lets it. Everything it touches is shared, so that it outlives the
// speaker.
struct Stalled {
  std::atomic<bool> writing{false};
  std::atomic<bool> release{false};
  std::atomic<bool> closed{false};
};

class StalledSink final : public PcmSink {
 public:
  explicit StalledSink(std::shared_ptr<Stalled> stalled) : stalled_(std::move(stalled)) {}
  ~StalledSink() override { stalled_->closed = true; }
  bool write(const std::int16_t*, std::size_t) override {
    stalled_->writing = true;
    while (!stalled_->release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void drain() override {}

 private:
  std::shared_ptr<Stalled> stalled_;
};

TEST(StreamingSpeaker, FinishDoesNotWaitForADeviceThatStoppedTakingSamples) {
  auto stalled = std::make_shared<Stalled>();
  {
    StreamingSpeaker speaker([stalled] { return std::make_unique<StalledSink>(stalled); }, Options());
    ASSERT_TRUE(Eventually([&] { return stalled->writing.load(); }));
    speaker.play(1000.0, SteadyNow(), 2000);
    speaker.finish();
    EXPECT_FALSE(stalled->closed.load()) << "finish returned while the thread still waits in the write";
  }
  // The thread left behind ends, and closes the device, once the write returns.
  stalled->release = true;
  EXPECT_TRUE(Eventually([&] { return stalled->closed.load(); }));
}

}  // namespace
}  // namespace kestrilon
