// The PortAudio speaker: one output stream opened at start-up and kept
// running. The main thread pushes tone and silence commands into a
// ToneQueue; the stream's callback turns them into samples with a
// ToneStream (both in host/tone_queue.h, without PortAudio).
#pragma once

#include <memory>

#include "host/sound/speaker_host.h"
#include "host/sound/tone_queue.h"

namespace kestrilon {

// Starts PortAudio and opens the default output device, with standard error
// pointed away from the terminal meanwhile (ALSA and JACK print while they
// start). Returns null when PortAudio is not built in or no device opens.
std::unique_ptr<HostSpeaker> OpenPortAudioSpeaker();

}  // namespace kestrilon
