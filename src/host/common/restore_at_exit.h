// The one host that has taken over the terminal (or the console), restored
// once more at exit and from std::terminate, so that no way out of the
// program leaves the user's screen as the program had it. Each host type
// keeps its own slot; the hooks are installed once per process.
#pragma once

#include <cstdlib>
#include <exception>

namespace kestrilon {

template <class HostType>
class RestoreAtExit {
 public:
  // The host that has the terminal now, if any.
  static HostType* active() { return active_; }

  // Makes `host` the one to restore; installs the hooks on the first call.
  static void Register(HostType* host) {
    active_ = host;
    if (installed_) return;
    installed_ = true;
    std::atexit(AtExit);
    previous_terminate_ = std::set_terminate(OnTerminate);
  }

  static void Unregister(const HostType* host) {
    if (active_ == host) active_ = nullptr;
  }

 private:
  static void AtExit() {
    if (active_ != nullptr) active_->restore();
  }

  [[noreturn]] static void OnTerminate() {
    if (active_ != nullptr) active_->restore();
    if (previous_terminate_ != nullptr) previous_terminate_();
    std::abort();
  }

  static inline HostType* active_ = nullptr;
  static inline std::terminate_handler previous_terminate_ = nullptr;
  static inline bool installed_ = false;
};

}  // namespace kestrilon
