// Mouse reports as terminals send them, decoded into the mouse presses the
// core acts on. Two forms arrive: the SGR form (ESC [ < b ; x ; y M for a
// press, m for a release), which the host asks for because it counts
// columns past 223, and the old X10 form (ESC [ M and three characters,
// each the value plus 32), which terminals without the SGR form send.
//
// Only a left-button press and a wheel turn come out: releases, motion and
// the other buttons are read and dropped. A left press is mapped through
// the screen's view in the window to a screen cell; one outside the screen
// is dropped. Without a view (the mouse is off) every report is dropped.
#pragma once

#include <cstddef>
#include <span>

#include "host/common/input_event.h"
#include "host/common/screen_view.h"
#include "platform/key.h"

namespace kestrilon {

// How many of `events` the mouse report at their start spans (it starts
// with ESC [ < or ESC [ M); 0 when no report starts there. The press it
// reports, if any, is appended to `out`.
std::size_t DecodeMouseReport(std::span<const InputEvent> events, const ScreenView* view, KeyList& out);

// The terminal's reporting switched on (button presses and releases, in the
// SGR form) and off again.
inline constexpr const char* kMouseReportingOn = "\033[?1000h\033[?1006h";
inline constexpr const char* kMouseReportingOff = "\033[?1006l\033[?1000l";

}  // namespace kestrilon
