// The wave-out speaker: the tone stream through the Windows wave-out API
// (winmm, part of every Windows). A thread of its own keeps a few short
// buffers queued on the default output device and fills each one with the
// ToneFeed as the device gives it back.
#pragma once

#include <memory>

#include "host/sound/speaker_host.h"

namespace kestrilon {

// Opens the default output device. Null when there is none or it does not
// open: the program then runs silent, with the same timing.
std::unique_ptr<HostSpeaker> OpenWaveOutSpeaker();

}  // namespace kestrilon
