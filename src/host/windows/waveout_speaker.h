// The wave-out speaker: the streaming speaker over the Windows wave-out API
// (winmm, part of every Windows). Its thread keeps a few short buffers
// queued on the default output device, and closes the device after a few
// seconds without a tone; the next tone opens it again.
#pragma once

#include <memory>

#include "host/sound/speaker_host.h"

namespace kestrilon {

// Null when the machine has no output device: the program then runs
// silent, with the same timing. A device that does not open leaves a
// speaker that plays nothing.
std::unique_ptr<HostSpeaker> OpenWaveOutSpeaker();

}  // namespace kestrilon
