// The backdrop text: its framing, and the screen it paints on the console
// device, compared cell by cell with the layout drawn up independently here.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "screen/backdrop.h"
#include "screen/console_device.h"

namespace kestrilon::testing {
namespace {

const std::string E = "\033[";

std::string S(std::initializer_list<unsigned char> codes) {
  std::string text;
  for (const unsigned char code : codes) text += static_cast<char>(code);
  return text;
}

// Code page 437.
const std::string kLight = S({176}), kMedium = S({177}), kDark = S({178}), kBar = S({179}), kDoubleBar = S({186}),
                  kDoubleCorner = S({188}), kTopRight = S({191}), kBottomLeft = S({192}), kDash = S({196}),
                  kBottomRight = S({217}), kTopLeft = S({218}), kBlock = S({219}), kLower = S({220}),
                  kUpper = S({223}), kPointer = S({17});
const std::string kFadeIn = S({178, 178, 177, 177, 176, 176, ' '});
const std::string kFadeOut = S({176, 176, 177, 177, 178, 178});

// Rows row..row_to, columns col..col_to hold `chars` (one character repeated,
// or a text exactly as wide) in fg/bg.
struct Item {
  int row, row_to, col, col_to;
  std::string chars;
  int fg, bg;
  bool blink = false;
};

std::vector<Item> Layout() {
  std::vector<Item> items = {
      // Fill and frame sides.
      {2, 23, 2, 79, kDark, 15, 0},
      {2, 23, 1, 1, kBar, 0, 4},
      {2, 23, 80, 80, kBar, 0, 4},
      // Title bar.
      {1, 1, 1, 1, kTopLeft, 0, 4},
      {1, 1, 2, 19, kDash, 0, 4},
      {1, 1, 20, 26, kFadeIn, 4, 0},
      {1, 1, 27, 55, "K e s t r i l o n   Ver 3.00 ", 14, 0},
      {1, 1, 56, 61, kFadeOut, 4, 0},
      {1, 1, 62, 79, kDash, 0, 4},
      {1, 1, 80, 80, kTopRight, 0, 4},
      // Credits bar.
      {24, 24, 1, 1, kBottomLeft, 0, 4},
      {24, 24, 2, 10, kDash, 0, 4},
      {24, 24, 11, 17, kFadeIn, 4, 0},
      {24, 24, 18, 64, " Kestrilon 3.00 - a menu launcher for terminals", 14, 0},
      {24, 24, 65, 70, kFadeOut, 4, 0},
      {24, 24, 71, 79, kDash, 0, 4},
      {24, 24, 80, 80, kBottomRight, 0, 4},
      // Panels.
      {17, 17, 6, 6, kBlock, 15, 7},
      {17, 17, 7, 19, kUpper, 15, 7},
      {17, 17, 20, 20, kLower, 8, 7},
      {17, 17, 25, 25, kBlock, 11, 0},
      {17, 17, 26, 55, kUpper, 11, 3},
      {17, 17, 56, 56, kLower, 8, 3},
      {17, 17, 64, 64, kBlock, 15, 0},
      {17, 17, 65, 72, kUpper, 15, 7},
      {17, 17, 73, 73, kLower, 8, 7},
      {18, 20, 6, 6, kBlock, 15, 7},
      {18, 18, 7, 19, "  Kestrilon  ", 0, 7},
      {19, 19, 7, 19, "  Ver 3.00   ", 0, 7},
      {20, 20, 7, 19, "menu launcher", 0, 7},
      {18, 20, 20, 20, kBlock, 8, 7},
      {18, 21, 21, 22, kDark, 7, 0},
      {18, 20, 25, 25, kBlock, 11, 0},
      {18, 20, 26, 28, " ", 11, 3},
      {18, 18, 29, 55, "Use Arrow Keys or Alpha-   ", 15, 3},
      {19, 19, 29, 55, "Quik-Search to Select.     ", 15, 3},
      {20, 20, 29, 55, "Then <ENTER>.  (F1) Help   ", 15, 3},
      {18, 20, 56, 56, kBlock, 8, 3},
      {18, 21, 57, 58, kDark, 7, 0},
      {18, 18, 64, 64, kBlock, 15, 0},
      {18, 18, 65, 70, " ", 15, 7},
      {18, 18, 71, 72, kBlock, 7, 0},
      {18, 20, 73, 73, kBlock, 8, 7},
      {18, 21, 74, 75, kDark, 7, 0},
      {19, 19, 61, 61, kBlock, 15, 7},
      {19, 19, 62, 64, kUpper, 15, 7},
      {19, 19, 65, 70, " ", 15, 7},
      {19, 19, 71, 71, kDoubleBar, 0, 7},
      {19, 19, 72, 72, kBlock, 7, 0},
      {20, 20, 61, 61, kBlock, 15, 7},
      {20, 20, 62, 63, " ", 15, 7},
      {20, 20, 64, 68, "ENTER", 0, 7, true},
      {20, 20, 69, 69, kBlock, 7, 0},
      {20, 20, 70, 70, kPointer, 0, 7},
      {20, 20, 71, 71, kDoubleCorner, 0, 7},
      {20, 20, 72, 72, kBlock, 7, 0},
      {21, 21, 6, 6, kUpper, 15, 7},
      {21, 21, 7, 19, kLower, 8, 7},
      {21, 21, 20, 20, kBlock, 8, 7},
      {21, 21, 25, 25, kUpper, 11, 3},
      {21, 21, 26, 55, kLower, 8, 3},
      {21, 21, 56, 56, kBlock, 8, 3},
      {21, 21, 61, 61, kUpper, 15, 7},
      {21, 21, 62, 72, kLower, 8, 7},
      {21, 21, 73, 73, kBlock, 8, 7},
      {22, 22, 9, 22, kDark, 7, 0},
      {22, 22, 28, 58, kDark, 7, 0},
      {22, 22, 64, 75, kDark, 7, 0},
  };
  // Tabs: tab c has its left edge in column L.
  for (int c = 1; c <= 5; ++c) {
    const int L = 2 + 16 * (c - 1);
    const bool shadowed = c < 5;
    items.push_back({2, 2, L, L, kBlock, 15, 7});
    items.push_back({2, 2, L + 1, L + 3, " ", 15, 7});
    items.push_back({2, 2, L + 4, L + 12, "Menu " + std::to_string(c) + "   ", 4, 7});
    items.push_back({2, 2, L + 13, L + 13, kBlock, 8, 1});
    if (shadowed) items.push_back({2, 2, L + 14, L + 15, kBlock, 0, 4});
    items.push_back({3, 3, L, L, kUpper, 15, 7});
    items.push_back({3, 3, L + 1, L + 12, kLower, 8, 7});
    items.push_back({3, 3, L + 13, L + 13, kBlock, 8, 1});
    if (shadowed) items.push_back({3, 3, L + 14, L + 14, kDark, 7, 0});
    items.push_back({4, 4, L + 2, shadowed ? L + 14 : 79, kDark, 7, 0});
  }
  return items;
}

TextScreen ExpectedScreen() {
  TextScreen screen;  // row 25 stays blank, 7 on 0
  for (const Item& item : Layout()) {
    const int width = item.col_to - item.col + 1;
    if (item.chars.size() != 1 && static_cast<int>(item.chars.size()) != width)
      ADD_FAILURE() << "layout item at row " << item.row << " col " << item.col << " is " << item.chars.size()
                    << " characters for " << width << " columns";
    for (int row = item.row; row <= item.row_to; ++row)
      for (int i = 0; i < width; ++i) {
        const char ch = item.chars.size() == 1 ? item.chars[0] : item.chars[i];
        screen.set(row, item.col + i,
                   Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(item.fg),
                        static_cast<std::uint8_t>(item.bg), item.blink});
      }
  }
  return screen;
}

std::string Backdrop() {
  std::string text;
  BuildBackdrop(text);
  return text;
}

// The text as control sequences (ESC [ parameters final byte) and single characters.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    if (text.compare(i, 2, E) == 0) {
      end = i + 2;
      while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ';')) ++end;
      ++end;
    }
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

bool IsCursorPosition(const std::string& token) { return token.size() > 3 && token[0] == '\033' && token.back() == 'H'; }
bool IsColour(const std::string& token) { return token.size() > 2 && token[0] == '\033' && token.back() == 'm'; }

// The pieces, each starting at a cursor-position sequence.
std::vector<std::vector<std::string>> Pieces(const std::string& text) {
  std::vector<std::vector<std::string>> pieces;
  for (const std::string& token : Tokens(text)) {
    if (IsCursorPosition(token) || pieces.empty()) pieces.emplace_back();
    pieces.back().push_back(token);
  }
  return pieces;
}

void ExpectSameScreen(const TextScreen& actual, const TextScreen& expected) {
  int reported = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const Cell& a = actual.at(row, col);
      const Cell& e = expected.at(row, col);
      if (a == e || ++reported > 20) continue;
      ADD_FAILURE() << "row " << row << " col " << col << ": " << int(a.ch) << " " << int(a.fg) << "/" << int(a.bg)
                    << (a.blink ? " blink" : "") << ", wanted " << int(e.ch) << " " << int(e.fg) << "/"
                    << int(e.bg) << (e.blink ? " blink" : "");
    }
  EXPECT_EQ(reported, 0) << "cells differ";
}

TEST(Backdrop, PaintsTheLayout) {
  TextScreen screen;
  ConsoleDevice device;
  device.Write(Backdrop(), screen);
  ExpectSameScreen(screen, ExpectedScreen());
}

TEST(Backdrop, FitsTheConsoleRecordWithoutLineEnds) {
  const std::string text = Backdrop();
  EXPECT_LT(text.size(), 4000u);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(Backdrop, AppendsToTheText) {
  std::string text = "x";
  BuildBackdrop(text);
  EXPECT_EQ(text, "x" + Backdrop());
}

TEST(Backdrop, PiecesAreFramed) {
  const auto pieces = Pieces(Backdrop());
  ASSERT_EQ(pieces.size(), 36u);
  int steps_back = 0;
  for (int k = 0; k < 36; ++k) {
    const auto& p = pieces[k];
    const std::vector<std::string> head =
        k == 0 ? std::vector<std::string>{E + "0;0H", E + "40m", E + "2J"}
               : std::vector<std::string>{E + std::to_string(k) + ";0H", E + "u"};
    const std::vector<std::string> tail =
        k == 35 ? std::vector<std::string>{E + "0m", E + "255D"} : std::vector<std::string>{E + "s"};
    ASSERT_GE(p.size(), head.size() + tail.size()) << "piece " << k;
    EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + head.size()), head) << "piece " << k;
    EXPECT_EQ(std::vector<std::string>(p.end() - tail.size(), p.end()), tail) << "piece " << k;
    // Between the framing: characters, colour sequences and the one step back.
    for (auto t = p.begin() + head.size(); t != p.end() - tail.size(); ++t) {
      if (*t == E + "D")
        ++steps_back;
      else
        EXPECT_TRUE(t->size() == 1 || IsColour(*t)) << "piece " << k << " holds " << t->substr(1);
    }
  }
  EXPECT_EQ(steps_back, 1);
}

// Each piece resumes where the one before it stopped; only the cut after
// piece 29 (row 20, column 80) relies on the immediate wrap.
TEST(Backdrop, OnlyTheCutAfterRow20ReliesOnTheWrap) {
  TextScreen screen;
  ConsoleDevice device;
  const auto pieces = Pieces(Backdrop());
  for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
    for (const std::string& token : pieces[k]) device.Write(token, screen);
    if (k == 29) {
      EXPECT_EQ(device.row(), 21);
      EXPECT_EQ(device.col(), 1);
    } else {
      EXPECT_NE(device.col(), 1) << "piece " << k << " ends at the start of row " << device.row();
    }
  }
}

TEST(Backdrop, LeavesTheCursorAtRow25InGreyOnBlack) {
  TextScreen screen;
  ConsoleDevice device;
  device.Write(Backdrop(), screen);
  EXPECT_EQ(device.row(), 25);
  EXPECT_EQ(device.col(), 1);
  EXPECT_EQ(device.foreground(), 7);
  EXPECT_EQ(device.background(), 0);
  EXPECT_FALSE(device.blink());
}

TEST(Backdrop, PlayingTwiceGivesTheSameScreen) {
  TextScreen screen;
  ConsoleDevice device;
  device.Write(Backdrop(), screen);
  device.Write("dirt", screen);
  device.Write(Backdrop(), screen);
  ExpectSameScreen(screen, ExpectedScreen());
  EXPECT_EQ(device.row(), 25);
  EXPECT_EQ(device.col(), 1);
}

// The positions of pieces 1 to 35 (rows up to 35) are overridden by the
// restore that follows them: without them the screen is the same.
TEST(Backdrop, RowPositionsBeyondTheScreenChangeNothing) {
  std::string without;
  for (const auto& piece : Pieces(Backdrop()))
    for (const std::string& token : piece)
      if (!IsCursorPosition(token) || token == E + "0;0H") without += token;
  TextScreen screen;
  ConsoleDevice device;
  device.Write(without, screen);
  ExpectSameScreen(screen, ExpectedScreen());
}

}  // namespace
}  // namespace kestrilon::testing
