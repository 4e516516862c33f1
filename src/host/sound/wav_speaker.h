// The WAV-file speaker, chosen with KESTRILON_SOUND=wav:PATH: records what
// is played as a 16-bit mono PCM WAV file, so that a test can measure the
// tones' pitch, length and spacing. Each tone is placed at its start on the
// clock, counted from the speaker's creation; silence fills the gaps. Tones
// are kept as a list of segments while the program runs and rendered, with
// the same square wave as the PortAudio speaker, when it finishes.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/sound/speaker_host.h"

namespace kestrilon {

class WavSpeaker final : public HostSpeaker {
 public:
  static constexpr int kSampleRate = 44100;

  // Creates (or empties) `path` at once. A file that cannot be created
  // leaves a speaker that plays nothing. `clock` tells the time for
  // silence(), and the creation time that is the file's start.
  explicit WavSpeaker(std::string path, std::function<Micros()> clock = {});
  ~WavSpeaker() override;

  WavSpeaker(const WavSpeaker&) = delete;
  WavSpeaker& operator=(const WavSpeaker&) = delete;

  void play(double frequency_hz, Micros start, Micros length) override;
  void silence() override;
  // Renders every segment into the file, fills in the header's sizes and
  // closes it. The file is a complete WAV file from then on.
  void finish() override;

 private:
  struct Segment {
    double frequency_hz;
    Micros start;  // from the speaker's creation
    Micros end;
  };

  bool write_header(std::uint32_t data_bytes);

  std::function<Micros()> clock_;
  Micros origin_;
  std::FILE* file_ = nullptr;
  std::vector<Segment> segments_;
};

}  // namespace kestrilon
