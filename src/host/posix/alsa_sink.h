// The ALSA sink: the "default" PCM through libasound, for a machine with a
// sound card and no sound server. The library is loaded (dlopen) only when
// sound is first used.
#pragma once

#include <memory>

#include "host/sound/pcm_sink.h"

namespace kestrilon {

// True when the machine has ALSA devices at all (/dev/snd), so that a
// machine without a sound card does not load and configure ALSA for nothing.
bool HasAlsaDevices();

// Opens the default PCM for mono 16-bit samples at `sample_rate`, with a
// latency of about `buffer_seconds`. Null when libasound is not installed
// (or not built in) or the device does not open.
std::unique_ptr<PcmSink> OpenAlsaSink(int sample_rate, double buffer_seconds);

}  // namespace kestrilon
