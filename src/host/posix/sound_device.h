// The sound device of a POSIX machine, chosen when the speaker is made: a
// running PulseAudio (or PipeWire) server through libpulse, else,
// when the machine has sound cards, ALSA's default PCM through libasound.
// Neither library is linked: each is loaded by the speaker's thread when it
// first opens the device, so a silent run maps no audio library at all.
#pragma once

#include <memory>

#include "host/sound/speaker_host.h"

namespace kestrilon {

// The device's speaker, opening in a thread of its own; null when the
// machine has no sound server and no sound card.
std::unique_ptr<HostSpeaker> OpenSoundDeviceSpeaker();

}  // namespace kestrilon
