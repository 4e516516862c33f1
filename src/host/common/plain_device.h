// The output side of a device that draws nothing: the terminal or the
// console once the program has given it back. Only its input is its own.
#pragma once

#include "host/common/terminal_device.h"

namespace kestrilon {

class PlainDevice : public TerminalDevice {
 public:
  bool draws() const override { return false; }
  WindowSize size() override { return {}; }
  bool layout_lost() override { return false; }
  void clear() override {}
  void put_text(TerminalPosition, std::wstring_view) override {}
  RunSink& frame_sink(const ScreenView&) override { return nothing_; }
  void show_frame(const CursorPlacement&, const std::optional<TerminalPosition>&) override {}

 private:
  class NoSink : public RunSink {
   public:
    void draw_run(int, int, RunStyle, std::string_view) override {}
  };
  NoSink nothing_;
};

}  // namespace kestrilon
