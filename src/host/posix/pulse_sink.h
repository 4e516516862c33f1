// The PulseAudio sink: a playback stream through libpulse's threaded main
// loop, which PipeWire's PulseAudio server speaks too. It can be corked,
// so that an idle menu leaves the sink idle without giving up the stream. The library is
// loaded (dlopen) only when sound is first used, so that a silent run never
// maps it.
#pragma once

#include <memory>
#include <string>

#include "host/sound/pcm_sink.h"

namespace kestrilon {

// The address of a PulseAudio server that is running, or an empty text:
// PULSE_SERVER when set, else the socket "pulse/native" in XDG_RUNTIME_DIR
// (or in /run/user/UID when that is unset), when it exists. Given an
// explicit address the client neither starts a server of its own nor makes
// a runtime folder in TMPDIR.
std::string RunningPulseServer();

// Keeps the client from writing a cookie into the home folder on a first
// run: when no cookie file exists (PULSE_COOKIE, ~/.config/pulse/cookie,
// ~/.pulse-cookie), PULSE_COOKIE is pointed at /dev/zero, which is read
// and never written (a path that cannot be created makes the client fall
// back to creating ~/.config/pulse/cookie).
// Changes this process's environment: call it before any thread starts.
void AvoidPulseCookieFile();

// Connects to `server` and opens a mono 16-bit stream at `sample_rate`
// with a buffer of about `buffer_seconds`. Null when libpulse is not
// installed (or not built in) or the server refuses.
std::unique_ptr<PcmSink> OpenPulseSink(const std::string& server, int sample_rate, double buffer_seconds);

}  // namespace kestrilon
