// A sound device as the streaming speaker sees it: an open output stream of
// 16-bit mono samples that takes them by blocking writes. Each platform
// opens its own (PulseAudio or ALSA on POSIX, wave-out on Windows); the
// speaker only renders into it, so that it is tested with a fake one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kestrilon {

class PcmSink {
 public:
  virtual ~PcmSink() = default;
  // Hands `frames` samples to the device, waiting while its buffer is full,
  // so that a loop of writes runs at the device's pace. False when the
  // device has failed.
  virtual bool write(const std::int16_t* samples, std::size_t frames) = 0;
  // Waits until what was written has been played, before a close that
  // must not cut the last tone. Closing is the destructor's.
  virtual void drain() = 0;
  // Stops the stream without closing it, dropping what it still holds, so
  // that the device (or the sound server's sink) idles while the stream
  // stays ready to start again at once. False for a device that can only
  // be closed, or when the stop failed: then the speaker closes it.
  virtual bool pause() { return false; }
  // Starts a paused stream again. False when the device has failed.
  virtual bool resume() { return true; }
};

// Opens the device; null when there is none or it does not open.
using PcmSinkOpener = std::function<std::unique_ptr<PcmSink>()>;

}  // namespace kestrilon
