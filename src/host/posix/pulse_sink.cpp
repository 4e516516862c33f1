// PulseAudio through libpulse-simple, loaded at run time.
#include "host/posix/pulse_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(KESTRILON_HAVE_PULSE)
#include <dlfcn.h>
#include <pulse/simple.h>
#endif

#include "host/posix/stderr_silenced.h"

namespace kestrilon {
namespace {

bool IsSocket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string RunningPulseServer() {
  std::string server = Environment("PULSE_SERVER");
  if (!server.empty()) return server;
  std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (runtime.empty()) runtime = "/run/user/" + std::to_string(getuid());
  const std::string socket = runtime + "/pulse/native";
  return IsSocket(socket) ? "unix:" + socket : std::string();
}

void AvoidPulseCookieFile() {
  if (!Environment("PULSE_COOKIE").empty()) return;
  const std::string home = Environment("HOME");
  if (!home.empty() && (FileExists(home + "/.config/pulse/cookie") || FileExists(home + "/.pulse-cookie"))) return;
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty() && FileExists(config + "/pulse/cookie")) return;
  // 256 zero bytes: a cookie that is read, never written. A local server
  // knows its user by the socket's credentials and does not need one.
  setenv("PULSE_COOKIE", "/dev/zero", 1);
}

#if !defined(KESTRILON_HAVE_PULSE)

std::unique_ptr<PcmSink> OpenPulseSink(const std::string&, int, double) { return nullptr; }

#else

namespace {

constexpr pa_usec_t kLongestDrainMicros = 200'000;

// The few entry points used, looked up once; the library stays loaded.
struct PulseLibrary {
  decltype(&pa_simple_new) open = nullptr;
  decltype(&pa_simple_write) write = nullptr;
  decltype(&pa_simple_get_latency) latency = nullptr;
  decltype(&pa_simple_free) close = nullptr;

  static const PulseLibrary* Get() {
    static const PulseLibrary library = Load();
    return library.open != nullptr ? &library : nullptr;
  }

 private:
  static PulseLibrary Load() {
    PulseLibrary library;
    void* handle = dlopen("libpulse-simple.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return library;
    library.open = reinterpret_cast<decltype(open)>(dlsym(handle, "pa_simple_new"));
    library.write = reinterpret_cast<decltype(write)>(dlsym(handle, "pa_simple_write"));
    library.latency = reinterpret_cast<decltype(latency)>(dlsym(handle, "pa_simple_get_latency"));
    library.close = reinterpret_cast<decltype(close)>(dlsym(handle, "pa_simple_free"));
    if (library.write == nullptr || library.latency == nullptr || library.close == nullptr) library.open = nullptr;
    return library;
  }
};

class PulseSink final : public PcmSink {
 public:
  PulseSink(const PulseLibrary& library, pa_simple* stream) : library_(library), stream_(stream) {}
  ~PulseSink() override { library_.close(stream_); }
  PulseSink(const PulseSink&) = delete;
  PulseSink& operator=(const PulseSink&) = delete;

  bool write(const std::int16_t* samples, std::size_t frames) override {
    int error = 0;
    return library_.write(stream_, samples, frames * sizeof *samples, &error) >= 0;
  }

  // Waits out what the server still holds, by its own count. (The simple
  // API's drain waits for the server to report the stream played out, which
  // took over a second with a null sink here.)
  void drain() override {
    int error = 0;
    const pa_usec_t left = library_.latency(stream_, &error);
    if (left == static_cast<pa_usec_t>(-1)) return;
    std::this_thread::sleep_for(std::chrono::microseconds(std::min<pa_usec_t>(left, kLongestDrainMicros)));
  }

 private:
  const PulseLibrary& library_;
  pa_simple* stream_;
};

}  // namespace

std::unique_ptr<PcmSink> OpenPulseSink(const std::string& server, int sample_rate, double buffer_seconds) {
  StderrSilenced quiet;
  const PulseLibrary* library = PulseLibrary::Get();
  if (library == nullptr) return nullptr;
  pa_sample_spec format{};
  format.format = PA_SAMPLE_S16LE;
  format.rate = static_cast<std::uint32_t>(sample_rate);
  format.channels = 1;
  // A short target length keeps the tones near their place on the clock:
  // the writes block once this much waits to be played.
  pa_buffer_attr buffer{};
  const auto unset = static_cast<std::uint32_t>(-1);
  buffer.maxlength = unset;
  buffer.tlength = static_cast<std::uint32_t>(buffer_seconds * sample_rate) * 2;
  buffer.prebuf = unset;
  buffer.minreq = unset;
  buffer.fragsize = unset;
  int error = 0;
  pa_simple* stream = library->open(server.c_str(), "Kestrilon", PA_STREAM_PLAYBACK, nullptr, "tones", &format,
                                    nullptr, &buffer, &error);
  if (stream == nullptr) return nullptr;
  return std::make_unique<PulseSink>(*library, stream);
}

#endif

}  // namespace kestrilon
