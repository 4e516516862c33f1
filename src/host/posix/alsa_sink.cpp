// ALSA through libasound, loaded at run time.
#include "host/posix/alsa_sink.h"

#include <sys/stat.h>

#if defined(KESTRILON_HAVE_ALSA)
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#endif

#include "host/posix/stderr_silenced.h"

namespace kestrilon {

bool HasAlsaDevices() {
  struct stat info {};
  return stat("/dev/snd", &info) == 0 && S_ISDIR(info.st_mode);
}

#if !defined(KESTRILON_HAVE_ALSA)

std::unique_ptr<PcmSink> OpenAlsaSink(int, double) { return nullptr; }

#else

namespace {

struct AlsaLibrary {
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) set_params = nullptr;
  decltype(&snd_pcm_writei) write = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;

  static const AlsaLibrary* Get() {
    static const AlsaLibrary library = Load();
    return library.open != nullptr ? &library : nullptr;
  }

 private:
  static AlsaLibrary Load() {
    AlsaLibrary library;
    void* handle = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return library;
    library.open = reinterpret_cast<decltype(open)>(dlsym(handle, "snd_pcm_open"));
    library.set_params = reinterpret_cast<decltype(set_params)>(dlsym(handle, "snd_pcm_set_params"));
    library.write = reinterpret_cast<decltype(write)>(dlsym(handle, "snd_pcm_writei"));
    library.recover = reinterpret_cast<decltype(recover)>(dlsym(handle, "snd_pcm_recover"));
    library.drain = reinterpret_cast<decltype(drain)>(dlsym(handle, "snd_pcm_drain"));
    library.close = reinterpret_cast<decltype(close)>(dlsym(handle, "snd_pcm_close"));
    if (library.set_params == nullptr || library.write == nullptr || library.recover == nullptr ||
        library.drain == nullptr || library.close == nullptr) {
      library.open = nullptr;
    }
    return library;
  }
};

class AlsaSink final : public PcmSink {
 public:
  AlsaSink(const AlsaLibrary& library, snd_pcm_t* pcm) : library_(library), pcm_(pcm) {}
  ~AlsaSink() override {
    StderrSilenced quiet;
    library_.close(pcm_);
  }
  AlsaSink(const AlsaSink&) = delete;
  AlsaSink& operator=(const AlsaSink&) = delete;

  bool write(const std::int16_t* samples, std::size_t frames) override {
    while (frames > 0) {
      snd_pcm_sframes_t written = library_.write(pcm_, samples, frames);
      if (written < 0) {
        // An underrun (or a suspend) is recovered from; anything else is a
        // failed device.
        if (library_.recover(pcm_, static_cast<int>(written), 1) < 0) return false;
        continue;
      }
      samples += written;
      frames -= static_cast<std::size_t>(written);
    }
    return true;
  }

  void drain() override { library_.drain(pcm_); }

 private:
  const AlsaLibrary& library_;
  snd_pcm_t* pcm_;
};

}  // namespace

std::unique_ptr<PcmSink> OpenAlsaSink(int sample_rate, double buffer_seconds) {
  // ALSA prints its configuration errors on standard error, the terminal.
  StderrSilenced quiet;
  const AlsaLibrary* library = AlsaLibrary::Get();
  if (library == nullptr) return nullptr;
  snd_pcm_t* pcm = nullptr;
  if (library->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  if (library->set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                          static_cast<unsigned int>(sample_rate), 1,
                          static_cast<unsigned int>(buffer_seconds * 1e6)) < 0) {
    library->close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaSink>(*library, pcm);
}

#endif

}  // namespace kestrilon
