// The speaker that plays nothing: used when sound is off, when no audio
// device opens, and when PortAudio is not built in. The core keeps the tone
// timeline on the clock, so the program's timing is the same as with sound.
#pragma once

#include "host/sound/speaker_host.h"

namespace kestrilon {

class SilentSpeaker final : public HostSpeaker {
 public:
  void play(double, Micros, Micros) override {}
  void silence() override {}
  void finish() override {}
};

}  // namespace kestrilon
