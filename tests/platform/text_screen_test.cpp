// The text screen: PRINT wrapping, the no-scroll rule, colours and cell access.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet::platform {
namespace {

// Prints onto a screen of 25 rows and 80 columns, both counted from 1, and reads the result back
// as text, cells and cursor position. Each test starts with a fresh screen, but within a test the
// cursor and colours carry over from one call to the next. Text that runs past the last cell is
// dropped, and this lasts until locate() or clear() places the cursor again.
TEST(TextScreen, StartsBlankWithCursorHome) {
  TextScreen s;
  EXPECT_EQ(s.row_text(1), std::string(80, ' '));
  EXPECT_EQ(s.row_text(25), std::string(80, ' '));
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(TextScreen, TextWrapsAtColumn80OntoTheNextRow) {
  TextScreen s;
  s.locate(3, 75);
  s.print("ABCDEFGHIJ");
  // Columns 75 to 80 hold six letters, so the other four go to row 4 and leave the cursor at
  // column 5.
  EXPECT_EQ(s.text_at(3, 75, 6), "ABCDEF");
  EXPECT_EQ(s.text_at(4, 1, 5), "GHIJ ");
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_col(), 5);
}

TEST(TextScreen, LineEndMovesToColumnOneOfTheNextRow) {
  TextScreen s;
  s.locate(5, 10);
  s.print("ONE", true);
  s.print("TWO");
  EXPECT_EQ(s.text_at(5, 10, 3), "ONE");
  EXPECT_EQ(s.text_at(6, 1, 3), "TWO");
}

TEST(TextScreen, LineEndAfterAFullRowMovesOnlyOnce) {
  TextScreen s;
  s.locate(20, 1);
  s.print(std::string(80, '_'), true);
  // Filling column 80 and the line end both call for a new row. Counting both would leave row 21
  // empty and put the cursor on 22.
  EXPECT_EQ(s.cursor_row(), 21);
  EXPECT_EQ(s.cursor_col(), 1);
  s.print("X");
  EXPECT_EQ(s.text_at(21, 1, 1), "X");
}

TEST(TextScreen, NothingScrollsPastTheLastCell) {
  TextScreen s;
  s.locate(24, 1);
  s.print("KEEP");
  s.locate(25, 78);
  s.print("ABCDE");
  EXPECT_EQ(s.text_at(25, 78, 3), "ABC");
  EXPECT_EQ(s.text_at(24, 1, 4), "KEEP");  // row 24 did not move up
  EXPECT_EQ(s.text_at(1, 1, 2), "  ");     // and the rest went nowhere
  EXPECT_EQ(s.cursor_row(), 25);
  s.print("MORE", true);
  EXPECT_EQ(s.text_at(25, 78, 3), "ABC");
  EXPECT_EQ(s.cursor_row(), 25);
}

TEST(TextScreen, LineEndOnTheLastRowDropsTextUntilLocate) {
  TextScreen s;
  s.locate(25, 1);
  s.print("MSG", true);
  s.print("LOST");
  // The four blanks show that LOST was written neither over MSG nor after it.
  EXPECT_EQ(s.text_at(25, 1, 7), "MSG    ");
  EXPECT_EQ(s.cursor_row(), 25);
  s.locate(25, 10);
  s.print("SEEN");
  EXPECT_EQ(s.text_at(25, 10, 4), "SEEN");
}

TEST(TextScreen, ClearFillsWithCurrentColoursAndHomesCursor) {
  TextScreen s;
  s.locate(10, 10);
  s.print("X");
  s.set_colours(23, 1);
  s.clear();
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  // Foreground 23 is colour 7 plus 16 for blinking. The cleared cells take the colour but not the
  // blink.
  EXPECT_EQ(s.cell(10, 10), (Cell{' ', 7, 1, false}));
  // Text printed after the clear starts at the top again, even after a dropped tail.
  s.locate(25, 80);
  s.print("AB");
  s.clear();
  s.print("C");
  EXPECT_EQ(s.text_at(1, 1, 1), "C");
}

TEST(TextScreen, ColourNumbersGiveColourAndBlink) {
  struct Case {
    int fg, bg;
    Cell want;
  } cases[] = {
      {7, 0, {'Q', 7, 0, false}},   {23, 1, {'Q', 7, 1, true}}, {15, 1, {'Q', 15, 1, false}},
      {31, 7, {'Q', 15, 7, true}},  {16, 0, {'Q', 0, 0, true}}, {40, 9, {'Q', 15, 1, true}},
      {-3, -1, {'Q', 0, 0, false}},
  };
  // A foreground of 40 gives the same cell as 31, colour 15 blinking, while background 9 wraps to
  // 1. Negative numbers give 0 for both.
  for (const Case& c : cases) {
    TextScreen s;
    s.set_colours(c.fg, c.bg);
    s.print("Q");
    EXPECT_EQ(s.cell(1, 1), c.want) << "fg " << c.fg << " bg " << c.bg;
  }
  TextScreen s;
  s.set_colours(23, 1);
  EXPECT_EQ(s.foreground(), 23);
  EXPECT_EQ(s.background(), 1);
  s.set_foreground(7);
  s.print("N");
  EXPECT_EQ(s.cell(1, 1), (Cell{'N', 7, 1, false}));
}

TEST(TextScreen, CellsHoldPcCodes) {
  TextScreen s;
  s.locate(4, 10);
  // The blank also ends the hex escape; a digit straight after \xDB would be read as part of it.
  s.print("\xDB 1");
  EXPECT_EQ(s.cell(4, 10).code, 219);
  EXPECT_EQ(s.text_at(4, 10, 3), "\xDB 1");
  // Built by count because a "\0" literal would convert to an empty string and print nothing.
  s.print(std::string(1, '\0'));
  EXPECT_EQ(s.cell(4, 13).code, 0);
}

TEST(TextScreen, LocateClampsAndAccessOutsideTheScreenIsSafe) {
  TextScreen s;
  s.locate(0, 0);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  s.locate(99, 200);
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 80);
  EXPECT_EQ(s.cell(0, 1), Cell{});
  EXPECT_EQ(s.cell(26, 1), Cell{});
  EXPECT_EQ(s.cell(1, 81), Cell{});
  EXPECT_EQ(s.row_text(0), "");
  EXPECT_EQ(s.text_at(1, 78, 10).size(), 3u);
  // Columns -5 to 2 are asked for, and only 1 and 2 exist.
  EXPECT_EQ(s.text_at(1, -5, 8).size(), 2u);
  EXPECT_EQ(s.text_at(1, 81, 5), "");
  // Adding the count to this column would overflow an int, so the range has to be cut without
  // forming that sum.
  EXPECT_EQ(s.text_at(1, 2147483647, 5), "");
  EXPECT_EQ(s.text_at(1, 1, 2147483647).size(), 80u);
}

TEST(TextScreen, VersionMovesOnEveryVisibleChange) {
  TextScreen s;
  auto v = s.version();
  s.print("A");
  EXPECT_GT(s.version(), v);
  v = s.version();
  s.locate(2, 2);
  EXPECT_GT(s.version(), v);
  v = s.version();
  s.show_cursor(true);
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_GT(s.version(), v);
  v = s.version();
  s.clear();
  EXPECT_GT(s.version(), v);
}

}  // namespace
}  // namespace quillet::platform
