#include "host/common/paced_terminal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

namespace kestrilon {

PacedTerminal::PacedTerminal(TerminalDevice& device, BlinkMode blink, Clock clock)
    : device_(&device), blink_(blink), clock_(std::move(clock)), renderer_(blink) {}

void PacedTerminal::use_device(TerminalDevice& device) {
  device_ = &device;
  layout_dirty_ = true;
}

// A new screen gets a layout of its own: the rows a short window shows
// depend on what the screen holds.
void PacedTerminal::attach(const TextScreen& screen) {
  screen_ = &screen;
  layout_dirty_ = true;
}

bool PacedTerminal::write_stdout(std::string_view text) {
  if (stdout_is_console_ && device_->draws()) {
    kept_stdout_.append(text);
    return true;
  }
  if (!write_stdout_now(text)) stdout_failed_ = true;
  return !stdout_failed_;
}

bool PacedTerminal::write_stdout_now(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written;
}

void PacedTerminal::release_kept_stdout() {
  if (!kept_stdout_.empty()) {
    if (!write_stdout_now(kept_stdout_)) stdout_failed_ = true;
    kept_stdout_.clear();
  }
  if (std::fflush(stdout) != 0) stdout_failed_ = true;
}

// ---- input -----------------------------------------------------------------

void PacedTerminal::collect_keys(KeyArrivals& out) {
  const Micros now = clock_();
  if (now - last_input_check_ >= kInputCheckInterval) {
    last_input_check_ = now;
    wait_and_read(0);
  }
  if (now - last_paint_ >= kBusyPaintInterval) paint(now);
  if (!pending_keys_.empty()) {
    out.insert(out.end(), pending_keys_.begin(), pending_keys_.end());
    pending_keys_.clear();
  }
}

void PacedTerminal::wait_for_key(Micros deadline) {
  wait_and_read(0);
  paint(clock_());
  while (pending_keys_.empty()) {
    const Micros now = clock_();
    if (now >= deadline) break;
    wait_and_read(wake_time(now, deadline) - now);
    paint(clock_());
  }
  // The screen is up to date as the wait ends: busy work that follows (a
  // key's handler) is painted at the next wait, or once it has run for the
  // busy paint interval, not at its first step.
  last_input_check_ = last_paint_ = clock_();
}

void PacedTerminal::sleep_until(Micros deadline) {
  // A wait shorter than the busy paint interval (the click between two
  // buttons while the grid is drawn) paints like busy work, once the
  // interval has passed since the last paint: the grid builds up visibly, in
  // a handful of frames rather than one per button. It paints at once when
  // a key's result is still to be shown (the second step tone of a key that
  // moves to the next column), so the tone does not hold the screen back.
  const Micros start = clock_();
  const bool paints = keys_unshown_ || deadline - start >= kBusyPaintInterval ||
                      start - last_paint_ >= kBusyPaintInterval;
  if (paints) paint(start);
  for (Micros now = start; now < deadline; now = clock_()) {
    wait_and_read(wake_time(now, deadline) - now);
    if (paints) paint(clock_());
  }
  last_input_check_ = clock_();
  if (paints) last_paint_ = last_input_check_;
}

void PacedTerminal::discard_keys() {
  pending_keys_.clear();
  device_->discard_input();
}

void PacedTerminal::wait_and_read(Micros timeout) {
  device_->wait(timeout);
  // A window changed under the screen is laid out again at once, whether or
  // not this wait paints, and before the keys that came with the change
  // are read (a key is taken only where it is seen).
  if (device_->draws() && (device_->layout_lost() || device_->size() != window_)) {
    layout_dirty_ = true;
    paint(clock_());
  }
  read_keys();
}

void PacedTerminal::read_keys() {
  typed_.clear();
  const bool arrived = device_->read(clock_(), view_, typed_);
  const bool blind = device_->draws() && view_.too_small;
  bool follows = false;
  for (const Key& key : typed_) {
    // The notice hides the program: a key would act on something unseen
    // (Down, Enter would launch blind). Only Esc counts: it leaves the menu.
    if (blind && key != kKeyEsc) continue;
    pending_keys_.push_back(KeyArrival{key, follows});
    follows = true;
  }
  if (arrived && !blind) keys_unshown_ = true;
}

Micros PacedTerminal::wake_time(Micros now, Micros deadline) const {
  Micros wake = std::min(deadline, device_->input_deadline());
  if (device_->draws() && !view_.too_small && renderer_.software_blinking()) {
    wake = std::min(wake, (now / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod);
  }
  return wake;
}

// ---- output ----------------------------------------------------------------

void PacedTerminal::paint(Micros now) {
  if (!device_->draws()) return;
  bool drew = false;
  const WindowSize size = device_->size();
  if (layout_dirty_ || size != window_ || device_->layout_lost()) {
    lay_out(size);
    drew = true;
  } else if (screen_ != nullptr && FollowView(*screen_, window_.rows, window_.cols, view_version_, view_)) {
    renderer_.show_rows(view_.first_row, view_.last_row);  // redraws all 24 rows
  }
  std::optional<CursorPlacement> placement;
  bool blink_toggle = false;
  if (!view_.too_small && screen_ != nullptr) {
    const bool hidden = blink_ == BlinkMode::kSoftware && (now / kBlinkHalfPeriod) % 2 == 1;
    if (renderer_.needs_paint(*screen_, hidden)) {
      blink_toggle = !drew && renderer_.blink_toggle_only(*screen_, hidden);
      renderer_.paint(*screen_, hidden, blink_toggle ? device_->blink_toggle_sink(view_) : device_->frame_sink(view_));
      placement = PlaceCursor(*screen_);
      drew = true;
    }
  }
  if (!drew) return;
  last_paint_ = now;
  keys_unshown_ = false;

  // Without a paint of the screen (the size notice) the cursor is hidden.
  const CursorPlacement cursor = placement.value_or(CursorPlacement{});
  std::optional<TerminalPosition> at;
  if (!view_.too_small) at = view_.TerminalPositionOf(ScreenCell{cursor.row, cursor.col});
  if (blink_toggle) {
    device_->show_blink_toggle(cursor, at);
  } else {
    device_->show_frame(cursor, at);
  }
}

void PacedTerminal::lay_out(WindowSize size) {
  layout_dirty_ = false;
  window_ = size;
  const TextScreen blank;
  view_ = ChooseView(screen_ != nullptr ? *screen_ : blank, size.rows, size.cols);
  view_version_ = screen_ != nullptr ? screen_->version() : 0;
  renderer_.show_rows(view_.first_row, view_.last_row);
  renderer_.invalidate();
  device_->clear();
  if (!view_.too_small) return;
  // Two lines, each cut to the window's width when it is narrower.
  const std::array<std::wstring, 2> lines = SizeNotice(size.rows, size.cols);
  const int top = std::max(0, size.rows / 2 - 1);
  for (int i = 0; i < 2 && top + i < size.rows; ++i) {
    const int width = std::min(static_cast<int>(lines[i].size()), size.cols);
    const std::wstring_view text(lines[i].data(), static_cast<std::size_t>(std::max(width, 0)));
    device_->put_text(TerminalPosition{top + i, std::max(0, (size.cols - width) / 2)}, text);
  }
}

}  // namespace kestrilon
