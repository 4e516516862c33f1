// SetColour, MoveCursor, PrintText and ClearScreen.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "platform/errors.h"

namespace kestrilon::testing {
namespace {

using PrintServices = MachineTest;

TEST_F(PrintServices, ColoursMapToCells) {
  const struct {
    int fg, bg;
    Cell expected;
  } kCases[] = {
      {30, 0, Cell{'x', 14, 0, true}},   // blinking yellow on black
      {8, 7, Cell{'x', 8, 7, false}},    // dark grey on light grey
      {16, 15, Cell{'x', 0, 7, true}},   // background taken modulo 8
      {15, 9, Cell{'x', 15, 1, false}},
  };
  for (const auto& c : kCases) {
    m.SetColour(c.fg, c.bg);
    m.MoveCursor(1, 1);
    m.PrintText("x");
    EXPECT_EQ(cell(1, 1), c.expected) << c.fg << " on " << c.bg;
  }
}

TEST_F(PrintServices, SetColourChangesNothingOnScreen) {
  const TextScreen before = m.screen;
  m.SetColour(4, 2);
  EXPECT_EQ(m.screen, before);
}

TEST_F(PrintServices, ClearScreenFillsInTheCurrentColourAndHomesTheCursor) {
  m.MoveCursor(10, 10);
  m.SetColour(0, 3);
  m.ClearScreen();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(cell(row, col), (Cell{' ', 0, 3, false}));
  EXPECT_EQ(m.print.row, 1);
  EXPECT_EQ(m.print.col, 1);
}

TEST_F(PrintServices, TextThatDoesNotFitStartsOnTheNextRow) {
  m.MoveCursor(3, 70);
  m.PrintText("ABCDEFGHIJKL");  // 12 characters, 11 columns left
  EXPECT_EQ(row_text(3, 70, 80), std::string(11, ' '));
  EXPECT_EQ(row_text(4, 1, 12), "ABCDEFGHIJKL");
  EXPECT_EQ(m.print.row, 4);
  EXPECT_EQ(m.print.col, 13);

  m.MoveCursor(6, 69);
  m.PrintText("ABCDEFGHIJKL");  // exactly fits columns 69 to 80
  EXPECT_EQ(row_text(6, 69, 80), "ABCDEFGHIJKL");
  EXPECT_EQ(m.print.row, 6);
  m.PrintText("M");  // the cursor stayed on row 6; the next character wraps
  EXPECT_EQ(cell(7, 1).ch, 'M');
}

TEST_F(PrintServices, ALongTextFromColumnOneWrapsCharacterByCharacter) {
  m.MoveCursor(2, 1);
  m.PrintText(std::string(85, 'z'));
  EXPECT_EQ(row_text(2), std::string(80, 'z'));
  EXPECT_EQ(row_text(3, 1, 5), "zzzzz");
}

TEST_F(PrintServices, LineEndsScrollRowsOneToTwentyFourOnly) {
  for (int row = 1; row <= 25; ++row) {
    m.MoveCursor(row, 1);
    m.PrintText("row " + std::to_string(row));
  }
  m.SetColour(0, 3);
  m.MoveCursor(24, 7);
  m.PrintText("last", true);
  EXPECT_EQ(row_text(1, 1, 5), "row 2");
  EXPECT_EQ(row_text(23, 1, 6), "row 24");
  EXPECT_EQ(row_text(23, 7, 10), "last");
  EXPECT_EQ(cell(24, 1), (Cell{' ', 0, 3, false}));  // blanked in the current colour
  EXPECT_EQ(row_text(25, 1, 6), "row 25");
  EXPECT_EQ(m.print.row, 24);
  EXPECT_EQ(m.print.col, 1);
}

TEST_F(PrintServices, ALineEndAfterColumnEightyMovesDownOnce) {
  m.MoveCursor(5, 71);
  m.PrintText("0123456789", true);
  EXPECT_EQ(m.print.row, 6);
  EXPECT_EQ(m.print.col, 1);
}

TEST_F(PrintServices, OutOfRangeArgumentsAreIllegalFunctionCalls) {
  const auto illegal = [](const auto& call) {
    try {
      call();
    } catch (const FatalError& failure) {
      return failure.number == error::kIllegalFunctionCall;
    }
    return false;
  };
  EXPECT_TRUE(illegal([&] { m.MoveCursor(0, 1); }));
  EXPECT_TRUE(illegal([&] { m.MoveCursor(26, 1); }));
  EXPECT_TRUE(illegal([&] { m.MoveCursor(1, 81); }));
  EXPECT_TRUE(illegal([&] { m.SetColour(32, 0); }));
  EXPECT_TRUE(illegal([&] { m.SetColour(0, 16); }));
  EXPECT_TRUE(illegal([&] { m.PlayTone(36, 1); }));
  EXPECT_TRUE(illegal([&] { m.PlayTone(440, -1); }));
  m.MoveCursor(25, 80);  // the corner is allowed
  EXPECT_EQ(m.print.row, 25);
}

TEST_F(PrintServices, EveryServiceCallIsAStep) {
  const long before = hook.steps;
  m.SetColour(7, 0);
  m.MoveCursor(1, 1);
  m.PrintText("abc");
  m.ClearScreen();
  m.PollKey();
  EXPECT_EQ(hook.steps - before, 5);
}

}  // namespace
}  // namespace kestrilon::testing
