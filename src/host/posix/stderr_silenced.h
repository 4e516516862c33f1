// Points standard error at /dev/null for as long as it lives, then back.
// For libraries that print while they start (ALSA, JACK through PortAudio):
// their messages would land on the menu screen, since standard error is
// usually the same terminal.
#pragma once

namespace kestrilon {

class StderrSilenced {
 public:
  StderrSilenced();
  ~StderrSilenced();
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_fd_ = -1;
};

}  // namespace kestrilon
