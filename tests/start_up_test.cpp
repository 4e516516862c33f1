// Start-up in its order (banner, console write, events, menu, grid,
// highlight) and the restart that runs it again from nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "grid_expectation.h"
#include "program_fixture.h"

namespace kestrilon::testing {
namespace {

constexpr std::string_view kBanner = "M a r r o w i c k   K E S T R I L N   Ver 3.00";
constexpr double kClickHz = 854, kChirpLowHz = 300;

const std::vector<std::string> kMenuA = {"Alpha", "Bravo", "Charlie"};
const std::vector<std::string> kMenuB = {"Uno", "", "Tres", "Cuatro", "Cinco", "Seis", "Siete", "Ocho",
                                         "Nueve", "Diez", "Once", "Doce", "Trece", "Catorce con mas letras"};

// The names of the program's values that are not as a start must find them:
// numbers 0, texts empty, no file open, no key event armed or pending.
std::string Leftovers(const Machine& m) {
  const ProgramState& s = m.state;
  std::string out;
  const auto check = [&](bool fresh, const char* name) {
    if (!fresh) out += std::string(" ") + name;
  };
  bool menu_empty = s.menu.EntryCount == 0;
  for (const MenuRecord& record : s.menu.entries)
    for (const std::string& field : record) menu_empty &= field.empty();
  check(menu_empty, "MenuTable");
  check(s.selection.SelIndex == 0 && s.selection.SelRow == 0 && s.selection.SelCol == 0, "Selection");
  check(s.HighlightColour.fg == 0 && s.HighlightColour.bg == 0, "HighlightColour");
  check(s.BackdropText.empty(), "BackdropText");
  check(s.KeyText.empty(), "KeyText");
  check(s.SearchText.empty(), "SearchText");
  check(s.IdlePolls == 0, "IdlePolls");
  check(!s.WrapFlag, "WrapFlag");
  check(s.SlotCounter == 0, "SlotCounter");
  check(!s.console_open, "ConsoleChannel");
  for (KeyEvent event : kArmOrder) {
    const KeyEventRecord& record = s.events[event];
    check(!record.armed && !record.pending && !record.running, "key event");
  }
  check(s.events.navigation_holds == 0 && !s.events.help_active && !s.events.f1_dead, "key event holds");
  check(m.typeahead.empty(), "type-ahead");
  return out;
}

struct Start {
  Micros at;
  std::size_t tones_before;
  int silences_before;
  std::uintptr_t stack_depth;  // the address of a local of the step callback
  std::string leftovers;
  std::size_t backdrop_bytes = 0;
  bool shown = false;
  TextScreen screen{};  // as the key loop first waits on it
};

// Watches a run start by start: a start begins at the first step and at
// every step that finds the selection reset after a highlight; it has been
// shown once the key loop has waited for a key.
class StartWatcher {
 public:
  StartWatcher(FakeHost& host, Program& program) : host_(host), program_(program) {}

  // Runs the program, calling `each_step` at every step and `shown` once a
  // start has been shown; `shown` returning false ends the run there.
  std::optional<int> Run(const std::function<bool(const Start&)>& shown,
                         const std::function<void()>& each_step = {}) {
    host_.on_step = [&](long step) {
      volatile char probe = 0;
      const ProgramState& state = program_.machine().state;
      const int sel_index = state.selection.SelIndex;
      if (step == 1 || (last_sel_index_ > 0 && sel_index == 0)) {
        starts.push_back(Start{host_.now(), host_.tones.size(), host_.silences,
                               reinterpret_cast<std::uintptr_t>(&probe), Leftovers(program_.machine())});
        idle_waits_at_start_ = host_.idle_waits();
      }
      last_sel_index_ = sel_index;
      if (each_step) each_step();
      Start& now = starts.back();
      if (!state.BackdropText.empty()) now.backdrop_bytes = state.BackdropText.size();
      if (!now.shown && host_.idle_waits() > idle_waits_at_start_) {
        now.shown = true;
        now.screen = host_.screen();
        if (!shown(now)) throw ScriptExhausted{};
      }
    };
    std::optional<int> status;
    try {
      status = program_.Run();
    } catch (const ScriptExhausted&) {
    }
    host_.on_step = nullptr;
    return status;
  }

  std::vector<Start> starts;

 private:
  FakeHost& host_;
  Program& program_;
  int last_sel_index_ = -1;
  long idle_waits_at_start_ = 0;
};

// The first start of a run of `menu` alone.
Start FreshStart(const std::vector<std::string>& menu) {
  FakeHost host;
  host.write_file("MENU.DAT", MenuFile(menu));
  Program program(host);
  StartWatcher watch(host, program);
  watch.Run([](const Start&) { return false; });
  return watch.starts.at(0);
}

using StartUp = ProgramTest;

TEST_F(StartUp, TheBannerShowsOnCyanUntilTheBackdropReplacesItInOneWrite) {
  Menu(kMenuA);
  std::optional<TextScreen> banner, first_change, before_grid;
  bool armed_at_change = true, built_at_change = false;
  host.on_step = [&](long) {
    if (!banner && state().console_open && state().BackdropText.empty()) banner = screen();
    if (banner && !first_change && !(screen() == *banner)) {
      first_change = screen();
      armed_at_change = state().events[KeyEvent::kF1].armed;
      built_at_change = !state().BackdropText.empty();
    }
    if (state().events[KeyEvent::kLeft].armed && state().SlotCounter == 0) before_grid = screen();
    if (host.idle_waits() > 0) throw ScriptExhausted{};
  };
  EXPECT_FALSE(Run().has_value());

  ASSERT_TRUE(banner && first_change && before_grid);
  TextScreen cyan;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) cyan.set(row, col, C(' ', 0, 3));
  for (std::size_t i = 0; i < kBanner.size(); ++i) cyan.set(5, 19 + static_cast<int>(i), C(kBanner[i], 0, 3));
  EXPECT_EQ(ScreenDiff(cyan, *banner), "");
  // The next thing seen is the whole backdrop, before any event is armed,
  // and nothing else is painted until the grid.
  EXPECT_TRUE(built_at_change);
  EXPECT_FALSE(armed_at_change);
  EXPECT_EQ(ScreenDiff(*before_grid, *first_change), "");
}

TEST_F(StartUp, ReachesEachOfItsStepsOnlyAfterTheOnesBefore) {
  Menu(kMenuA);
  // In the order start-up must reach them; none is ever undone.
  const std::vector<std::pair<std::string, std::function<bool()>>> milestones = {
      {"console channel open", [&] { return state().console_open; }},
      {"HighlightColour 30 on 0", [&] { return state().HighlightColour.fg == 30 && state().HighlightColour.bg == 0; }},
      {"backdrop text built", [&] { return !state().BackdropText.empty(); }},
      {"F1 armed", [&] { return state().events[KeyEvent::kF1].armed; }},
      {"Down armed", [&] { return state().events[KeyEvent::kDown].armed; }},
      {"Up armed", [&] { return state().events[KeyEvent::kUp].armed; }},
      {"Right armed", [&] { return state().events[KeyEvent::kRight].armed; }},
      {"Left armed", [&] { return state().events[KeyEvent::kLeft].armed; }},
      {"menu read", [&] { return state().menu.EntryCount == 3; }},
      {"grid begun", [&] { return state().SlotCounter > 0; }},
      {"grid complete", [&] { return state().SlotCounter == 60; }},
      {"entry 1 selected", [&] { return state().selection.SelIndex == 1; }},
  };
  std::size_t reached = 0;
  std::string faults;
  host.on_step = [&](long step) {
    std::size_t prefix = 0;
    while (prefix < milestones.size() && milestones[prefix].second()) ++prefix;
    for (std::size_t later = prefix + 1; later < milestones.size(); ++later)
      if (milestones[later].second())
        faults += "\n  step " + std::to_string(step) + ": " + milestones[later].first + " before " +
                  milestones[prefix].first;
    if (prefix < reached) faults += "\n  step " + std::to_string(step) + ": " + milestones[prefix].first + " undone";
    reached = std::max(reached, prefix);
    if (host.idle_waits() > 0) throw ScriptExhausted{};
  };
  EXPECT_FALSE(Run().has_value());
  EXPECT_EQ(faults, "");
  EXPECT_EQ(reached, milestones.size());
}

TEST_F(StartUp, ARestartReadsTheMenuAfreshAndDrawsItFromSlotOne) {
  Menu(kMenuA);
  host.press_when_idle(kKeyF1);
  host.press_when_idle(Key::Char('x'));
  StartWatcher watch(host, program);
  bool rewritten = false;
  // The file changes once the first start has read it, while the help
  // screen shows.
  const auto rewrite = [&] {
    if (!rewritten && state().events.help_active) {
      Menu(kMenuB);
      rewritten = true;
    }
  };
  EXPECT_FALSE(watch.Run([&](const Start&) { return watch.starts.size() < 2; }, rewrite).has_value());
  ASSERT_TRUE(rewritten);
  ASSERT_EQ(watch.starts.size(), 2u);
  ASSERT_TRUE(watch.starts[1].shown);
  EXPECT_EQ(Tones(kChirpLowHz), 1);  // the help screen did show

  // The backdrop once, the new menu's buttons from slot 1 and entry 1
  // highlighted: the very screen a first start with that file shows.
  EXPECT_EQ(ScreenDiff(FreshStart(kMenuA).screen, watch.starts[0].screen), "");
  const Start fresh = FreshStart(kMenuB);
  EXPECT_EQ(ScreenDiff(fresh.screen, watch.starts[1].screen), "");
  EXPECT_EQ(watch.starts[1].backdrop_bytes, fresh.backdrop_bytes);
  EXPECT_EQ(watch.starts[1].leftovers, "");
  EXPECT_EQ(state().menu.EntryCount, static_cast<int>(kMenuB.size()));
  EXPECT_EQ(state().menu.Title(14), kMenuB[13]);
  EXPECT_EQ(state().selection.SelIndex, 1);
  EXPECT_TRUE(Highlighted(1));
}

TEST_F(StartUp, ThreeHundredHelpRestartsInARowLeaveNothingBehind) {
  constexpr int kCycles = 300;
  Menu(kMenuA);
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    host.press_when_idle(kKeyF1);
    host.press_when_idle(kKeyF1);  // dead on the help screen: held, then dropped
    host.press_when_idle(Key::Char(' '));
  }
  StartWatcher watch(host, program);
  EXPECT_FALSE(watch.Run([&](const Start&) { return watch.starts.size() <= kCycles; }).has_value());

  ASSERT_EQ(watch.starts.size(), kCycles + 1u);
  const Start& first = watch.starts.front();
  ASSERT_TRUE(first.shown);
  std::string differences;
  for (std::size_t n = 1; n < watch.starts.size(); ++n) {
    const Start& start = watch.starts[n];
    std::string d = start.leftovers;
    if (!start.shown)
      d += " not shown";
    else if (!(start.screen == first.screen))
      d += " screen:" + ScreenDiff(first.screen, start.screen);
    if (start.stack_depth != first.stack_depth) d += " stack depth";
    if (start.backdrop_bytes != first.backdrop_bytes) d += " backdrop text";
    // The chirp still sounding when the key came is stopped, so the first
    // click starts at once.
    if (start.silences_before <= watch.starts[n - 1].silences_before) d += " tone not stopped";
    const std::size_t click = start.tones_before;
    if (click >= host.tones.size() || host.tones[click].frequency_hz != kClickHz || host.tones[click].start != start.at)
      d += " first click not at the restart";
    if (!d.empty() && differences.size() < 2000) differences += "\n  start " + std::to_string(n + 1) + ":" + d;
  }
  EXPECT_EQ(differences, "");
  EXPECT_EQ(Tones(kChirpLowHz), kCycles);
  EXPECT_EQ(Tones(kClickHz), 3 * (kCycles + 1));
  EXPECT_EQ(state().selection.SelIndex, 1);
}

}  // namespace
}  // namespace kestrilon::testing
