// Tests of the screen frame: the clock, the frame itself, the message line and row blanking.
#include "common/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "common/framework.h"
#include "platform/fake/fake_host.h"
#include "tests/common/test_traits.h"
#include "tests/support/screen_golden.h"

namespace quillet {
namespace {

using platform::DateTime;

// Two frameworks with the traits of different programs draw on the one screen of the fake host.
// Members are initialised in the order they are declared, so fake has to stay in front of the
// frameworks and the screen reference.
class FrameTest : public ::testing::Test {
 protected:
  platform::FakeHost fake;
  Framework menu{fake.host(), traits_of(ProgramKind::menu)};
  Framework plotter{fake.host(), traits_of(ProgramKind::plotter)};
  platform::TextScreen& screen = fake.screen;

  // Painting the whole screen first makes untouched cells visible: whatever still shows c
  // afterwards was not written to.
  void fill_screen(char c) {
    for (int row = 1; row <= platform::TextScreen::rows; ++row) {
      screen.locate(row, 1);
      screen.print(std::string(80, c));
    }
  }
  // The date is fixed, which is why the clock tests can expect "07/04/86" next to any time set
  // here.
  void set_time(int hour, int minute, int second = 0) {
    fake.clock.set(DateTime{1986, 7, 4, hour, minute, second});
  }
};

// Hours above 12 lose 12, so 13:07 shows as " 1:07 PM", and noon stays 12. The hour after midnight
// shows as 0, not 12. One-digit hours get a leading blank, so the text keeps its 8 columns.
TEST_F(FrameTest, ClockShowsTwelveHourTimeAndDate) {
  const struct {
    int hour, minute;
    const char* shown;  // row 1 from column 1
  } cases[] = {
      {13, 7, " 1:07 PM"},  {12, 0, "12:00 PM"}, {0, 30, " 0:30 AM"},  {9, 59, " 9:59 AM"},
      {23, 59, "11:59 PM"}, {11, 5, "11:05 AM"}, {12, 30, "12:30 PM"}, {0, 0, " 0:00 AM"},
  };
  for (const auto& c : cases) {
    set_time(c.hour, c.minute);
    force_clock_redraw(plotter);
    EXPECT_EQ(screen.text_at(1, 1, 8), c.shown) << c.hour << ":" << c.minute;
    EXPECT_EQ(screen.text_at(1, 70, 8), "07/04/86");
  }
}

TEST_F(FrameTest, ClockDateUsesTwoDigitsOfEachPart) {
  const struct {
    DateTime at;
    const char* date;
  } cases[] = {
      {{2000, 1, 1, 10, 0, 0}, "01/01/00"},
      {{1986, 12, 31, 10, 0, 0}, "12/31/86"},
      {{2026, 3, 9, 10, 0, 0}, "03/09/26"},
  };
  for (const auto& c : cases) {
    fake.clock.set(c.at);
    // All three cases stand at 10:00, so the redraw is forced instead of relying on a change of
    // the minute.
    force_clock_redraw(menu);
    EXPECT_EQ(screen.text_at(1, 70, 8), c.date);
  }
}

TEST_F(FrameTest, ClockRedrawsOnlyWhenTheMinuteChanges) {
  set_time(13, 7, 5);
  update_clock(plotter);
  ASSERT_EQ(screen.text_at(1, 1, 8), " 1:07 PM");

  // Paint over the clock: an update within the same minute must leave the paint alone.
  screen.locate(1, 1);
  screen.print("XXXXXXXX");
  screen.locate(1, 70);
  screen.print("XXXXXXXX");
  // 54 seconds later but still 13:07, so nothing may be drawn.
  set_time(13, 7, 59);
  update_clock(plotter);
  EXPECT_EQ(screen.text_at(1, 1, 8), "XXXXXXXX");
  EXPECT_EQ(screen.text_at(1, 70, 8), "XXXXXXXX");

  // Forgetting the remembered time draws again within the same minute.
  force_clock_redraw(plotter);
  EXPECT_EQ(screen.text_at(1, 1, 8), " 1:07 PM");
  EXPECT_EQ(screen.text_at(1, 70, 8), "07/04/86");

  // The next minute draws on its own.
  screen.locate(1, 1);
  screen.print("XXXXXXXX");
  set_time(13, 8, 0);
  update_clock(plotter);
  EXPECT_EQ(screen.text_at(1, 1, 8), " 1:08 PM");
}

// The clock is drawn in row 1, so it has to put the cursor back. Otherwise text typed after a tick
// would land beside the clock.
TEST_F(FrameTest, ClockLeavesCursorPositionAndVisibility) {
  for (bool visible : {true, false}) {
    screen.locate(22, 62);
    screen.show_cursor(visible);
    set_time(visible ? 10 : 11, 15);  // a new minute, so the clock draws
    update_clock(menu);
    EXPECT_EQ(screen.text_at(1, 1, 8), visible ? "10:15 AM" : "11:15 AM");
    EXPECT_EQ(screen.cursor_row(), 22);
    EXPECT_EQ(screen.cursor_col(), 62);
    EXPECT_EQ(screen.cursor_visible(), visible);
  }
}

TEST_F(FrameTest, FrameDrawsTitleRuleAndMessageLabel) {
  fill_screen('X');
  set_time(9, 5);
  // Left pending on purpose, so that the end of the test can see whether the frame used it up.
  plotter.set_message("LEFT PENDING");
  draw_frame(plotter);
  EXPECT_EQ(screen.text_at(1, 1, 8), " 9:05 AM");
  EXPECT_EQ(screen.text_at(1, 36, 7), "QUILLET");
  EXPECT_EQ(screen.row_text(20), std::string(80, '_'));
  EXPECT_EQ(screen.text_at(24, 1, 2), "XX");
  // The label takes columns 3 to 12 and the message area columns 13 to 79, which is 67 characters.
  // Columns 1 and 2 are not part of it and keep their paint.
  EXPECT_EQ(screen.text_at(24, 3, 77), "MESSAGE = " + std::string(67, ' '));
  // Only the rows of the frame change.
  EXPECT_EQ(screen.row_text(2), std::string(80, 'X'));
  EXPECT_EQ(screen.row_text(22), std::string(80, 'X'));
  // The plotter's frame leaves the pending message for its menu to show.
  EXPECT_EQ(plotter.pending_message(), "LEFT PENDING");
}

// Unlike the plotter's frame, the menu's shows the message itself, and showing uses it up.
TEST_F(FrameTest, MenuFrameEndsByShowingThePendingMessage) {
  menu.set_message("PROGRAM LOADING");
  draw_frame(menu);
  EXPECT_EQ(screen.text_at(24, 13, 15), "PROGRAM LOADING");
  EXPECT_TRUE(screen.cell(24, 13).blink);
  EXPECT_EQ(menu.pending_message(), "");
}

// The whole frame as a reviewer reads it: rows, cursor and colour runs (golden/).
TEST_F(FrameTest, FramesMatchTheirGoldenScreens) {
  set_time(13, 7);
  menu.set_message("PROGRAM LOADING");
  draw_frame(menu);
  EXPECT_TRUE(golden::screen_matches(
      screen, "tests/common/golden/frame-menu.txt",
      "The frame (traits like the menu program's) at 1:07 PM on 07/04/86, showing "
      "its pending message PROGRAM LOADING (blinking)"));

  // Without this, remains of the menu's frame and message would get into the second golden screen.
  screen.clear();
  set_time(0, 15);
  plotter.set_message("COLOURED");
  plotter.set_message_colour(14);
  draw_frame(plotter);
  // Needed because the plotter's frame does not show the message on its own.
  show_message(plotter);
  EXPECT_TRUE(golden::screen_matches(
      screen, "tests/common/golden/frame-plotter.txt",
      "The frame (traits like the plotter program's) at 0:15 AM on 07/04/86, then "
      "the message COLOURED in steady yellow (colour 14)"));
}

// A message is shown once. Showing it hides the cursor, leaves the foreground at 7 and resets text
// and colour, where colour 0 stands for the normal blinking message. A call with nothing pending
// therefore blanks columns 13 to 79.
TEST_F(FrameTest, ShowMessageShowsOnceThenBlanks) {
  plotter.set_message("ERROR - INVALID OPTION SELECTED, TRY AGAIN");
  screen.show_cursor(true);
  show_message(plotter);
  EXPECT_EQ(screen.text_at(24, 13, 42), "ERROR - INVALID OPTION SELECTED, TRY AGAIN");
  EXPECT_TRUE(screen.cell(24, 13).blink);
  EXPECT_EQ(screen.cell(24, 13).fg, 7);
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(plotter.pending_message(), "");
  EXPECT_EQ(plotter.message_colour(), 0);

  show_message(plotter);
  EXPECT_EQ(screen.text_at(24, 13, 67), std::string(67, ' '));
  EXPECT_FALSE(screen.cell(24, 13).blink);
}

TEST_F(FrameTest, SteadyMessageThenBlinkingAgain) {
  plotter.set_steady_message("CURRENT PAPER SIZE IS SET TO 8 1/2 X 11");
  show_message(plotter);
  EXPECT_EQ(screen.text_at(24, 13, 39), "CURRENT PAPER SIZE IS SET TO 8 1/2 X 11");
  EXPECT_FALSE(screen.cell(24, 13).blink);

  plotter.set_message("INVALID PAGE - PLEASE REENTER");
  show_message(plotter);
  EXPECT_EQ(screen.text_at(24, 13, 29), "INVALID PAGE - PLEASE REENTER");
  EXPECT_TRUE(screen.cell(24, 13).blink);
  // The rest of the line was blanked, not left over from the longer steady message.
  EXPECT_EQ(screen.text_at(24, 42, 38), std::string(38, ' '));

  // A colour of its own is used as given (here a steady yellow).
  plotter.set_message("COLOURED");
  plotter.set_message_colour(14);
  show_message(plotter);
  EXPECT_EQ(screen.cell(24, 13).fg, 14);
  EXPECT_FALSE(screen.cell(24, 13).blink);
}

// 90 characters are cut to the 67 of the message area. Column 80 keeps its paint and nothing runs
// on into row 25.
TEST_F(FrameTest, OverlongMessageStaysOnTheMessageLine) {
  fill_screen('X');
  plotter.set_message(std::string(90, 'M'));
  show_message(plotter);
  EXPECT_EQ(screen.text_at(24, 13, 68), std::string(67, 'M') + "X");
  EXPECT_EQ(screen.row_text(25), std::string(80, 'X'));
}

// The rows go from first to last in either direction: 17 to 5 by -4 blanks 17, 13, 9 and 5. A last
// row on the wrong side of the first blanks nothing. Step 0 must not loop forever; it blanks the
// first row once, or none when last lies before it. Rows off the screen are passed over, so 23 to
// 40 by 2 blanks only 23 and 25.
TEST_F(FrameTest, BlankOptionRowsWalksRowsByStep) {
  const struct {
    int first, last, step;
    std::string blanked;  // 'b' for each row 1-25 that is blanked
  } cases[] = {
      {5, 17, 2, "....b.b.b.b.b.b.b........"},   {6, 8, 2, ".....b.b................."},
      {17, 5, -4, "....b...b...b...b........"},  {4, 18, 14, "...b.............b......."},
      {9, 5, 2, "........................."},    {5, 5, 0, "....b...................."},
      {5, 4, 0, "........................."},    {23, 40, 2, "......................b.b"},
      {3, -20, -2, "b.b......................"},
  };
  for (const auto& c : cases) {
    fill_screen('X');
    blank_option_rows(plotter, c.first, c.last, c.step);
    for (int row = 1; row <= 25; ++row) {
      const bool blanked = c.blanked[row - 1] == 'b';
      // Only columns 8 to 72 are blanked: 7 painted cells stay on the left and 8 on the right.
      const std::string expected =
          blanked ? "XXXXXXX" + std::string(65, ' ') + "XXXXXXXX" : std::string(80, 'X');
      EXPECT_EQ(screen.row_text(row), expected)
          << "rows " << c.first << ".." << c.last << " step " << c.step << ", row " << row;
    }
  }
}

}  // namespace
}  // namespace quillet
