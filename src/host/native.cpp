#include "host/native.h"

#include <cstdlib>
#include <filesystem>

#include "host/sound/silent_speaker.h"
#include "host/sound/wav_speaker.h"
#if defined(_WIN32)
#include "host/windows/waveout_speaker.h"
#include "host/windows/wide_text.h"
#else
#include "host/posix/sound_device.h"
#endif

namespace kestrilon {
namespace {

// The sound device's speaker: wave-out on Windows, PulseAudio or ALSA elsewhere.
std::unique_ptr<HostSpeaker> OpenDeviceSpeaker() {
#if defined(_WIN32)
  return OpenWaveOutSpeaker();
#else
  return OpenSoundDeviceSpeaker();
#endif
}

}  // namespace

#if defined(_WIN32)

std::string NativeCurrentDirectory() { return {}; }

std::string NativeDriveC(const std::string& /*current_directory*/) {
  const wchar_t* value = _wgetenv(L"KESTRILON_DRIVE_C");
  return value != nullptr ? Utf8FromWide(value) : std::string();
}

std::filesystem::path NativePath(std::string_view text) { return std::filesystem::path(WideFromUtf8(text)); }

std::string NativePathText(const std::filesystem::path& path) { return Utf8FromWide(path.wstring()); }

std::string NativeEnvironment(const char* name) {
  const wchar_t* value = _wgetenv(WideFromUtf8(name).c_str());
  return value != nullptr ? Utf8FromWide(value) : std::string();
}

#else

std::string NativeCurrentDirectory() {
  std::error_code ignored;
  return std::filesystem::current_path(ignored).string();
}

std::string NativeDriveC(const std::string& current_directory) {
  const char* value = std::getenv("KESTRILON_DRIVE_C");
  return value != nullptr && *value != '\0' ? std::string(value) : current_directory;
}

std::filesystem::path NativePath(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string NativePathText(const std::filesystem::path& path) { return path.string(); }

std::string NativeEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

#endif

std::unique_ptr<HostSpeaker> MakeSpeaker(std::string_view setting) {
  constexpr std::string_view kWavPrefix = "wav:";
  if (setting.empty() || setting == "auto") {
    if (auto speaker = OpenDeviceSpeaker()) return speaker;
    return std::make_unique<SilentSpeaker>();
  }
  if (setting.starts_with(kWavPrefix) && setting.size() > kWavPrefix.size()) {
    return std::make_unique<WavSpeaker>(std::string(setting.substr(kWavPrefix.size())));
  }
  // "off", and any value this program does not know: a setting that was
  // mistyped should not make noise.
  return std::make_unique<SilentSpeaker>();
}

}  // namespace kestrilon
