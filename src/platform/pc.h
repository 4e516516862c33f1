// The PC's own constants, each in one place: the clock tick that times tones,
// the colour numbers and their order against the ANSI order that terminals
// and the console device use, the rows that scroll, and the code page 437
// codes of the glyphs the screens are drawn with.
#pragma once

#include <cstdint>

namespace kestrilon {

// The system clock ticks 18.2 times a second; tone lengths are given in
// ticks and honoured in steps of 1/32 tick.
inline constexpr double kTicksPerSecond = 18.2;
inline constexpr double kToneStepsPerTick = 32.0;
inline constexpr double kMicrosPerTick = 1e6 / kTicksPerSecond;
inline constexpr std::int64_t kTickMicros = static_cast<std::int64_t>(kMicrosPerTick);  // 54945
inline constexpr std::int64_t kToneStepMicros =
    static_cast<std::int64_t>(kMicrosPerTick / kToneStepsPerTick);  // 1717

// Printing below row 24 scrolls rows 1 to 24; row 25 never scrolls.
inline constexpr int kScrollRows = 24;

// A print colour: foreground 0-15, or 16-31 for colour fg - 16 blinking, on
// background 0-7 (a larger one is taken modulo 8).
struct Colour {
  int fg = 0;
  int bg = 0;
  constexpr bool blinking() const { return fg >= 16; }
  constexpr int steady_fg() const { return fg & 15; }
};

// PC colour numbers run black, blue, green, cyan, red, magenta, brown, grey;
// ANSI numbers run black, red, green, yellow (brown), blue, magenta, cyan,
// grey. The permutation between them is its own inverse, so one table serves
// both directions. The bright half (8-15) keeps the order.
inline constexpr int kPcAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int AnsiFromPc(int pc_colour) { return kPcAnsiOrder[pc_colour & 7] + (pc_colour & 8); }
constexpr int PcFromAnsi(int ansi_colour) { return kPcAnsiOrder[ansi_colour & 7] + (ansi_colour & 8); }

// Code page 437 codes of the glyphs the backdrop, the buttons and the boxes use.
namespace glyph {
inline constexpr unsigned char kLeftPointer = 17;          // ◄
inline constexpr unsigned char kLightShade = 176;          // ░
inline constexpr unsigned char kMediumShade = 177;         // ▒
inline constexpr unsigned char kDarkShade = 178;           // ▓
inline constexpr unsigned char kVertical = 179;            // │
inline constexpr unsigned char kDoubleVertical = 186;      // ║
inline constexpr unsigned char kDoubleDownLeft = 187;      // ╗
inline constexpr unsigned char kDoubleUpLeft = 188;        // ╝
inline constexpr unsigned char kDownLeft = 191;            // ┐
inline constexpr unsigned char kUpRight = 192;             // └
inline constexpr unsigned char kHorizontal = 196;          // ─
inline constexpr unsigned char kDoubleUpRight = 200;       // ╚
inline constexpr unsigned char kDoubleDownRight = 201;     // ╔
inline constexpr unsigned char kDoubleHorizontal = 205;    // ═
inline constexpr unsigned char kUpLeft = 217;              // ┘
inline constexpr unsigned char kDownRight = 218;           // ┌
inline constexpr unsigned char kFullBlock = 219;           // █
inline constexpr unsigned char kLowerHalfBlock = 220;      // ▄
inline constexpr unsigned char kLeftHalfBlock = 221;       // ▌
inline constexpr unsigned char kRightHalfBlock = 222;      // ▐
inline constexpr unsigned char kUpperHalfBlock = 223;      // ▀
}  // namespace glyph

}  // namespace kestrilon
