// PulseAudio through libpulse's threaded main loop, loaded at run time.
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
#include <pulse/pulseaudio.h>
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

// Unset and empty variables give the same result, so callers test only for empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string RunningPulseServer() {
  std::string server = Environment("PULSE_SERVER");
  if (!server.empty()) return server;
  std::string runtime = Environment("XDG_RUNTIME_DIR");
  // For user 1000 this leads to "unix:/run/user/1000/pulse/native". The socket is looked for on
  // disk, while an address from PULSE_SERVER is returned without a check.
  if (runtime.empty()) runtime = "/run/user/" + std::to_string(getuid());
  const std::string socket = runtime + "/pulse/native";
  return IsSocket(socket) ? "unix:" + socket : std::string();
}

void AvoidPulseCookieFile() {
  if (!Environment("PULSE_COOKIE").empty()) return;
  const std::string home = Environment("HOME");
  if (!home.empty() && (FileExists(home + "/.config/pulse/cookie") || FileExists(home + "/.pulse-cookie"))) return;
  // The configuration folder may have been moved away from ~/.config, so a cookie there also
  // counts as existing.
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty() && FileExists(config + "/pulse/cookie")) return;
  // 256 zero bytes: a cookie that is read, never written. A local server
  // knows its user by the socket's credentials and does not need one.
  setenv("PULSE_COOKIE", "/dev/zero", 1);
}

#if !defined(KESTRILON_HAVE_PULSE)

// A build without libpulse answers just as a machine without the library does, so callers need no
// conditional code.
std::unique_ptr<PcmSink> OpenPulseSink(const std::string&, int, double) { return nullptr; }

#else

namespace {

// Upper limit for the sleep in drain(), so that a large latency reported by the server cannot hold
// the caller for long.
constexpr pa_usec_t kLongestDrainMicros = 200'000;

// The entry points used, looked up once; the library stays loaded.
struct PulseLibrary {
  // The types come from libpulse's own declarations, so a wrong signature fails to compile.
  // decltype does not evaluate its operand, so naming the functions creates no link-time need for
  // the library.
  decltype(&pa_threaded_mainloop_new) loop_new = nullptr;
  decltype(&pa_threaded_mainloop_free) loop_free = nullptr;
  decltype(&pa_threaded_mainloop_start) loop_start = nullptr;
  decltype(&pa_threaded_mainloop_stop) loop_stop = nullptr;
  decltype(&pa_threaded_mainloop_lock) lock = nullptr;
  decltype(&pa_threaded_mainloop_unlock) unlock = nullptr;
  decltype(&pa_threaded_mainloop_wait) wait = nullptr;
  decltype(&pa_threaded_mainloop_signal) signal = nullptr;
  decltype(&pa_threaded_mainloop_get_api) api = nullptr;
  decltype(&pa_context_new) context_new = nullptr;
  decltype(&pa_context_set_state_callback) context_on_state = nullptr;
  decltype(&pa_context_connect) context_connect = nullptr;
  decltype(&pa_context_get_state) context_state = nullptr;
  decltype(&pa_context_disconnect) context_disconnect = nullptr;
  decltype(&pa_context_unref) context_unref = nullptr;
  decltype(&pa_stream_new) stream_new = nullptr;
  decltype(&pa_stream_set_state_callback) stream_on_state = nullptr;
  decltype(&pa_stream_set_write_callback) stream_on_writable = nullptr;
  decltype(&pa_stream_connect_playback) stream_connect = nullptr;
  decltype(&pa_stream_get_state) stream_state = nullptr;
  decltype(&pa_stream_writable_size) writable_size = nullptr;
  decltype(&pa_stream_write) stream_write = nullptr;
  decltype(&pa_stream_cork) cork = nullptr;
  decltype(&pa_stream_flush) flush = nullptr;
  decltype(&pa_stream_update_timing_info) update_timing = nullptr;
  decltype(&pa_stream_get_latency) latency = nullptr;
  decltype(&pa_stream_disconnect) stream_disconnect = nullptr;
  decltype(&pa_stream_unref) stream_unref = nullptr;
  decltype(&pa_operation_get_state) operation_state = nullptr;
  decltype(&pa_operation_unref) operation_unref = nullptr;

  // The static local makes Load run once, even with several threads calling. A failed load is
  // remembered too: later calls return null without trying again.
  static const PulseLibrary* Get() {
    static const PulseLibrary library = Load();
    return library.complete ? &library : nullptr;
  }

 private:
  // Guards the whole table: Get hands it out only when no pointer in it is null, so the sink calls
  // them without checks.
  bool complete = false;

  template <typename Function>
  static bool Find(void* handle, const char* name, Function& function) {
    // The field passed in decides the type of the cast, so name and field must be paired correctly
    // in Load; the compiler cannot notice a mismatch.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
  }

  static PulseLibrary Load() {
    PulseLibrary l;
    // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later. The
    // handle is not kept, since nothing unloads it.
    void* h = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (h == nullptr) return l;
    // The chain stops at the first missing name and leaves the later fields null, with complete
    // still false. A new entry point needs both a field above and a Find here.
    l.complete =
        Find(h, "pa_threaded_mainloop_new", l.loop_new) && Find(h, "pa_threaded_mainloop_free", l.loop_free) &&
        Find(h, "pa_threaded_mainloop_start", l.loop_start) && Find(h, "pa_threaded_mainloop_stop", l.loop_stop) &&
        Find(h, "pa_threaded_mainloop_lock", l.lock) && Find(h, "pa_threaded_mainloop_unlock", l.unlock) &&
        Find(h, "pa_threaded_mainloop_wait", l.wait) && Find(h, "pa_threaded_mainloop_signal", l.signal) &&
        Find(h, "pa_threaded_mainloop_get_api", l.api) && Find(h, "pa_context_new", l.context_new) &&
        Find(h, "pa_context_set_state_callback", l.context_on_state) &&
        Find(h, "pa_context_connect", l.context_connect) && Find(h, "pa_context_get_state", l.context_state) &&
        Find(h, "pa_context_disconnect", l.context_disconnect) && Find(h, "pa_context_unref", l.context_unref) &&
        Find(h, "pa_stream_new", l.stream_new) && Find(h, "pa_stream_set_state_callback", l.stream_on_state) &&
        Find(h, "pa_stream_set_write_callback", l.stream_on_writable) &&
        Find(h, "pa_stream_connect_playback", l.stream_connect) && Find(h, "pa_stream_get_state", l.stream_state) &&
        Find(h, "pa_stream_writable_size", l.writable_size) && Find(h, "pa_stream_write", l.stream_write) &&
        Find(h, "pa_stream_cork", l.cork) && Find(h, "pa_stream_flush", l.flush) &&
        Find(h, "pa_stream_update_timing_info", l.update_timing) && Find(h, "pa_stream_get_latency", l.latency) &&
        Find(h, "pa_stream_disconnect", l.stream_disconnect) && Find(h, "pa_stream_unref", l.stream_unref) &&
        Find(h, "pa_operation_get_state", l.operation_state) && Find(h, "pa_operation_unref", l.operation_unref);
    return l;
  }
};

// A playback stream on a connection of its own, run by libpulse's thread.
// Every call below takes the loop's lock and waits on it for the server;
// the callbacks only wake those waits.
class PulseSink final : public PcmSink {
 public:
  explicit PulseSink(const PulseLibrary& library) : pa_(library) {}
  ~PulseSink() override { close(); }
  PulseSink(const PulseSink&) = delete;
  PulseSink& operator=(const PulseSink&) = delete;

  // Connects in two stages, context then stream, each waited for until ready or broken. A false
  // return may leave things half built; the destructor releases whatever exists, so the object
  // should then simply be dropped.
  bool open(const std::string& server, int sample_rate, double buffer_seconds) {
    loop_ = pa_.loop_new();
    if (loop_ == nullptr) return false;
    context_ = pa_.context_new(pa_.api(loop_), "Kestrilon");
    if (context_ == nullptr) return false;
    // libpulse keeps this pointer for the callbacks, so the object must stay at its address;
    // copying is deleted for the same reason.
    pa_.context_on_state(context_, &PulseSink::Wake, this);
    if (pa_.context_connect(context_, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    // The lock is held before the loop's thread starts, so no state change can slip in between a
    // check and the wait below. The wait gives up the lock while it sleeps, which lets that thread
    // run the callbacks.
    Locked locked(*this);
    if (pa_.loop_start(loop_) < 0) return false;
    // Tells close() that a thread exists, which must be locked out and then stopped.
    started_ = true;
    for (;;) {
      const pa_context_state_t state = pa_.context_state(context_);
      if (state == PA_CONTEXT_READY) break;
      // The steps on the way to ready count as good; failed and terminated do not, so a refused
      // connection ends the loop instead of waiting forever.
      if (!PA_CONTEXT_IS_GOOD(state)) return false;
      pa_.wait(loop_);
    }
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16LE;
    format.rate = static_cast<std::uint32_t>(sample_rate);
    format.channels = 1;
    stream_ = pa_.stream_new(context_, "tones", &format, nullptr);
    if (stream_ == nullptr) return false;
    pa_.stream_on_state(stream_, &PulseSink::WakeOnStream, this);
    pa_.stream_on_writable(stream_, &PulseSink::WakeOnWritable, this);
    // A short target length keeps the tones near their place on the clock:
    // the writes wait once this much is queued. The server sizes the rest.
    const auto unset = static_cast<std::uint32_t>(-1);
    pa_buffer_attr buffer{};
    buffer.maxlength = unset;
    // Bytes, not frames. The cast comes before the multiplication so that the length is a whole
    // number of samples: 0.25 s at 22050 Hz is 5512.5, cut to 5512 frames, which makes 11024
    // bytes.
    buffer.tlength = static_cast<std::uint32_t>(buffer_seconds * sample_rate) * sizeof(std::int16_t);
    buffer.prebuf = unset;
    buffer.minreq = unset;
    buffer.fragsize = unset;
    // The null device leaves the choice of output to the server. With PA_STREAM_ADJUST_LATENCY the
    // target length is meant for the whole path, the device's own buffer included.
    if (pa_.stream_connect(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) return false;
    for (;;) {
      const pa_stream_state_t state = pa_.stream_state(stream_);
      if (state == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(state)) return false;
      pa_.wait(loop_);
    }
  }

  // Blocks until all samples are queued, not until they are heard. One frame is one sample, as the
  // stream is mono. False may come after a part was already queued.
  bool write(const std::int16_t* samples, std::size_t frames) override {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples);
    std::size_t left = frames * sizeof *samples;
    Locked locked(*this);
    while (left > 0) {
      // Tested again after each wait: a stream that breaks wakes the wait through its state
      // callback, and room would never come.
      if (pa_.stream_state(stream_) != PA_STREAM_READY) return false;
      const std::size_t room = pa_.writable_size(stream_);
      if (room == static_cast<std::size_t>(-1)) return false;
      if (room == 0) {
        pa_.wait(loop_);
        continue;
      }
      const std::size_t now = std::min(room, left);
      // Without a free callback libpulse copies the data, so the caller may reuse its buffer on
      // return. Offset 0 relative to the write position appends. With 4800 bytes left and room for
      // 2000, this round sends 2000 and leaves 2800.
      if (pa_.stream_write(stream_, bytes, now, nullptr, 0, PA_SEEK_RELATIVE) < 0) return false;
      bytes += now;
      left -= now;
    }
    return true;
  }

  // Waits out what the server still holds, by its own count. (Waiting for
  // the server to report the stream played out took over a second with a
  // null sink here.)
  void drain() override {
    pa_usec_t left = 0;
    {
      Locked locked(*this);
      // The latency is worked out from timing data the server sends, so fresh data must arrive
      // first. On any failure drain just returns early.
      if (!run(pa_.update_timing(stream_, &PulseSink::WakeOnSuccess, this))) return;
      int negative = 0;
      if (pa_.latency(stream_, &left, &negative) < 0 || negative != 0) return;
    }
    // Outside the block above, so the lock is free and libpulse's thread keeps running during the
    // sleep. A latency of 120000 sleeps 120 ms, one of 500000 only 200 ms.
    std::this_thread::sleep_for(std::chrono::microseconds(std::min<pa_usec_t>(left, kLongestDrainMicros)));
  }

  // Corks the stream and drops what it still holds: the server counts a
  // corked stream as not playing, so the sink goes idle (and suspends
  // where the server does that), while the stream stays set up and starts
  // again at once.
  bool pause() override {
    Locked locked(*this);
    // The flush is requested only once the cork has succeeded, so nothing more plays while the
    // queue is dropped. False when either step fails.
    return run(pa_.cork(stream_, 1, &PulseSink::WakeOnSuccess, this)) &&
           run(pa_.flush(stream_, &PulseSink::WakeOnSuccess, this));
  }

  bool resume() override {
    Locked locked(*this);
    // What was queued before the pause is gone, so sound comes back with the next write.
    return run(pa_.cork(stream_, 0, &PulseSink::WakeOnSuccess, this));
  }

 private:
  // Holds the loop's lock for a scope, so that each early return above releases it. It must not be
  // used from a callback's thread to wait, since that thread is the one that does the waking.
  class Locked {
   public:
    explicit Locked(PulseSink& sink) : sink_(sink) { sink_.pa_.lock(sink_.loop_); }
    ~Locked() { sink_.pa_.unlock(sink_.loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    PulseSink& sink_;
  };

  // With the lock held: waits for `operation` to end. False when it could
  // not start or the stream broke meanwhile.
  bool run(pa_operation* operation) {
    if (operation == nullptr) return false;
    // The stream is watched as well as the operation, so a lost connection ends the wait.
    while (pa_.operation_state(operation) == PA_OPERATION_RUNNING && pa_.stream_state(stream_) == PA_STREAM_READY) {
      pa_.wait(loop_);
    }
    // Read before the reference is given up, since the operation may be gone afterwards. A
    // cancelled operation, or one still running when the stream broke, gives false.
    const bool done = pa_.operation_state(operation) == PA_OPERATION_DONE;
    pa_.operation_unref(operation);
    return done;
  }

  // Tears down in reverse order of open() and copes with any stage it reached. The callbacks are
  // removed first, so that disconnecting does not call back into an object being destroyed.
  void close() {
    if (loop_ == nullptr) return;
    if (started_) pa_.lock(loop_);
    if (stream_ != nullptr) {
      pa_.stream_on_state(stream_, nullptr, nullptr);
      pa_.stream_on_writable(stream_, nullptr, nullptr);
      pa_.stream_disconnect(stream_);
      pa_.stream_unref(stream_);
    }
    if (context_ != nullptr) {
      pa_.context_on_state(context_, nullptr, nullptr);
      pa_.context_disconnect(context_);
      pa_.context_unref(context_);
    }
    if (started_) {
      // The lock must be released before the stop: loop_stop waits for the thread to end, and the
      // thread needs the lock to get there.
      pa_.unlock(loop_);
      pa_.loop_stop(loop_);
    }
    pa_.loop_free(loop_);
    // Makes a further call do nothing; the other pointers are not looked at once this one is null.
    loop_ = nullptr;
  }

  // One adapter for each callback signature. They run on libpulse's thread with the lock already
  // held, so they take none themselves.
  static void Wake(pa_context*, void* self) { static_cast<PulseSink*>(self)->wake(); }
  static void WakeOnStream(pa_stream*, void* self) { static_cast<PulseSink*>(self)->wake(); }
  static void WakeOnWritable(pa_stream*, std::size_t, void* self) { static_cast<PulseSink*>(self)->wake(); }
  static void WakeOnSuccess(pa_stream*, int, void* self) { static_cast<PulseSink*>(self)->wake(); }
  // Carries no news of what happened; each waiting loop checks its own condition again. The 0
  // means not waiting for the woken thread to react.
  void wake() { pa_.signal(loop_, 0); }

  const PulseLibrary& pa_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<PcmSink> OpenPulseSink(const std::string& server, int sample_rate, double buffer_seconds) {
  // Declared first and so destroyed last: it spans the loading, the connection and, after a failed
  // open, the sink's teardown.
  StderrSilenced quiet;
  const PulseLibrary* library = PulseLibrary::Get();
  if (library == nullptr) return nullptr;
  auto sink = std::make_unique<PulseSink>(*library);
  if (!sink->open(server, sample_rate, buffer_seconds)) return nullptr;
  return sink;
}

#endif

}  // namespace kestrilon
