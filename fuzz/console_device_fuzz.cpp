// Fuzz target for the console device: the fuzz input is a byte string
// written to a fresh device and screen.
//
// Checked for every input:
//  * no exception;
//  * the cursor is in rows 1..25 and columns 1..80, or in row 26 column 1
//    (the moment after a character in row 25, column 80, or a restore of a
//    position saved then); the device's colour is 0..15 on 0..7;
//  * every cell's foreground is 0..15 and its background 0..7;
//  * writing the bytes in two pieces, cut at a pseudo-random place, and one
//    byte a write give the same screen, cursor and colour as one write;
//  * whatever the bytes left behind (an unfinished sequence included),
//    ESC[0m ESC[2J then clears the screen to grey-on-black blanks with the
//    cursor home, and ESC[r;cH then places a character where it says.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/text_screen.h"
#include "screen/console_device.h"

namespace {

using kestrilon::Cell;
using kestrilon::ConsoleDevice;
using kestrilon::TextScreen;

[[noreturn]] void Fail(const char* what, int row = 0, int col = 0) {
  std::fprintf(stderr, "console_device_fuzz: invariant failed: %s (row %d, col %d)\n", what, row, col);
  std::abort();
}

std::uint64_t Hash(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ULL;
  return hash;
}

void Write(ConsoleDevice& device, std::string_view bytes, TextScreen& screen) {
  try {
    device.Write(bytes, screen);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "console_device_fuzz: exception: %s\n", e.what());
    std::abort();
  } catch (...) {
    Fail("exception from Write");
  }
}

void CheckState(const ConsoleDevice& device, const TextScreen& screen) {
  const int row = device.row(), col = device.col();
  if (col < 1 || col > TextScreen::kCols) Fail("cursor column out of 1..80", row, col);
  if (row < 1 || row > TextScreen::kRows + 1) Fail("cursor row out of 1..26", row, col);
  if (row == TextScreen::kRows + 1 && col != 1) Fail("cursor in row 26 beyond column 1", row, col);
  if (device.foreground() < 0 || device.foreground() > 15) Fail("device foreground out of 0..15", row, col);
  if (device.background() < 0 || device.background() > 7) Fail("device background out of 0..7", row, col);
  for (int r = 1; r <= TextScreen::kRows; ++r)
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      if (cell.fg > 15) Fail("cell foreground out of 0..15", r, c);
      if (cell.bg > 7) Fail("cell background out of 0..7", r, c);
    }
}

bool SameDevice(const ConsoleDevice& a, const ConsoleDevice& b) {
  return a.row() == b.row() && a.col() == b.col() && a.foreground() == b.foreground() &&
         a.background() == b.background() && a.blink() == b.blink();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  TextScreen screen;
  ConsoleDevice device;
  Write(device, bytes, screen);
  CheckState(device, screen);

  {
    const std::size_t cut = size == 0 ? 0 : Hash(data, size) % (size + 1);
    TextScreen split_screen;
    ConsoleDevice split_device;
    Write(split_device, bytes.substr(0, cut), split_screen);
    CheckState(split_device, split_screen);
    Write(split_device, bytes.substr(cut), split_screen);
    if (!(split_screen == screen)) Fail("two writes paint a different screen");
    if (!SameDevice(split_device, device)) Fail("two writes leave a different cursor or colour", split_device.row(), split_device.col());
  }

  if (size <= 4096) {
    TextScreen byte_screen;
    ConsoleDevice byte_device;
    for (std::size_t i = 0; i < size; ++i) Write(byte_device, bytes.substr(i, 1), byte_screen);
    if (!(byte_screen == screen)) Fail("one byte a write paints a different screen");
    if (!SameDevice(byte_device, device)) Fail("one byte a write leaves a different cursor or colour", byte_device.row(), byte_device.col());
  }

  // The device must always recover: a reset and a clear, then a placed
  // character, whatever state the input left it in.
  Write(device, "\x1b[0m\x1b[2J", screen);
  CheckState(device, screen);
  if (device.row() != 1 || device.col() != 1) Fail("ESC[2J did not home the cursor", device.row(), device.col());
  const Cell blank{};
  for (int r = 1; r <= TextScreen::kRows; ++r)
    for (int c = 1; c <= TextScreen::kCols; ++c)
      if (!(screen.at(r, c) == blank)) Fail("ESC[0m ESC[2J left a cell that is not a grey-on-black blank", r, c);
  const int row = 1 + static_cast<int>(Hash(data, size) % 25), col = 1 + static_cast<int>((Hash(data, size) >> 8) % 80);
  char place[32];
  std::snprintf(place, sizeof place, "\x1b[%d;%dH\x1b[1;5;34;46m*", row, col);
  Write(device, place, screen);
  CheckState(device, screen);
  const Cell star{'*', 9, 3, true};
  if (!(screen.at(row, col) == star)) Fail("ESC[r;cH then a character did not paint that cell", row, col);
  const int next_row = col == 80 ? row + 1 : row, next_col = col == 80 ? 1 : col + 1;
  if (device.row() != next_row || device.col() != next_col) Fail("cursor not right after the placed character", device.row(), device.col());
  return 0;
}
