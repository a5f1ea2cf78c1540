// The touch layouts of both programs' menus, and the poll of an input loop over them.
#include "common/touch.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "common/framework.h"
#include "menu/menu_traits.h"
#include "platform/fake/fake_host.h"
#include "plotter/plotter_traits.h"

namespace quillet {
namespace {

using platform::KeyText;

// Gives a test its own fake host and a Framework on it with the plotter's traits; the menu
// program's layouts are polled through that Framework too. The members are built in the order they
// stand, so fake must stay above fw, whose initialiser calls fake.host().
class TouchTest : public ::testing::Test {
 protected:
  platform::FakeHost fake;
  Framework fw{fake.host(), plotter::plotter_traits()};

  // Polls until something happened; returns the answer.
  KeyText poll_answer(const TouchLayout& layout, std::int16_t& held) {
    KeyText answer;
    // poll returns false while nothing has happened, so the loop turns until a scripted key or
    // touch arrives; a test must queue one before it calls this. A region that is hit writes its
    // number through held, which is why held is a reference.
    while (!poll(fw, answer, layout, held)) {
    }
    return answer;
  }
};

struct TouchCase {
  const char* what;
  const TouchLayout* layout;
  // The number in force before the touch. A touch that hits nothing answers this number as text
  // and leaves it alone: row 7 of the support menu starts at 0 and answers "0".
  std::int16_t held_before;
  const char* key;  // read in the same poll before the touch ("" for none)
  int row, col;
  const char* answer;
  // Checked apart from the answer because the two can differ: R on the format menu with 3 held
  // answers "R" and still holds 3.
  std::int16_t held_after;
};

TEST_F(TouchTest, OneSlotMenusAnswerByRegion) {
  // The layout depends on the plotter model. Row 5, column 50 with 3 held is paper A on model 2
  // and answers "8", but on model 1 it belongs to no region and answers "3".
  const TouchLayout& format1 = plotter::touch::format_menu(1);
  const TouchLayout& format2 = plotter::touch::format_menu(2);
  const TouchLayout& format3 = plotter::touch::format_menu(3);
  // Many rows stand in pairs on both sides of an edge, such as columns 35 and 36 of the R area.
  // The key column shows how the menus differ: after a key in the same poll the support menu's row
  // 6 gives the held "0" instead of "1", while its R area still answers and the format menu's row
  // 11 still gives "4".
  const TouchCase cases[] = {
      // PLOTTER SUPPORT MENU
      {"support row 6 is option 1", &plotter::touch::support_menu, 0, "", 6, 40, "1", 1},
      {"support row 8 is option 2", &plotter::touch::support_menu, 0, "", 8, 1, "2", 2},
      {"support row 7 is no option", &plotter::touch::support_menu, 0, "", 7, 10, "0", 0},
      {"support row 6 after a key", &plotter::touch::support_menu, 0, "1", 6, 10, "0", 0},
      {"support R area starts at 36", &plotter::touch::support_menu, 0, "", 22, 36, "R", 0},
      {"support column 35 is no R", &plotter::touch::support_menu, 0, "", 22, 35, "0", 0},
      {"support R area after a key", &plotter::touch::support_menu, 0, "x", 22, 80, "R", 0},
      // PLOTTER FORMAT MENU
      {"format row 5 left", &format1, 3, "", 5, 44, "1", 1},
      {"format row 7 left", &format1, 3, "", 7, 1, "2", 2},
      {"format row 17", &format1, 3, "", 17, 79, "7", 7},
      {"format model 1 paper column", &format1, 3, "", 5, 50, "3", 3},
      {"format model 2 paper A", &format2, 3, "", 5, 50, "8", 8},
      {"format model 2 paper B", &format2, 3, "", 7, 46, "9", 9},
      {"format model 3 paper B", &format3, 3, "", 7, 80, "9", 9},
      {"format column 45 row 5, model 1", &format1, 4, "", 5, 45, "4", 4},
      {"format column 45 row 7, model 2", &format2, 4, "", 7, 45, "4", 4},
      {"format repeats a format code", &format2, 6, "", 8, 10, "6", 6},
      {"format regions apply after a key", &format1, 3, "9", 11, 10, "4", 4},
      {"format R", &format1, 3, "", 22, 36, "R", 3},
      {"format column 35 no R", &format2, 3, "", 22, 35, "3", 3},
      // PLOTTER SELECT MENU and its port list
      {"select row 6 is model 0", &plotter::touch::plotter_select_menu, 2, "", 6, 5, "0", 0},
      {"select row 16 is model 5", &plotter::touch::plotter_select_menu, 2, "", 16, 5, "5", 5},
      {"select off the rows", &plotter::touch::plotter_select_menu, 2, "", 15, 5, "2", 2},
      {"select R", &plotter::touch::plotter_select_menu, 2, "", 22, 60, "R", 2},
      // MAIN MENU of the menu program
      {"main row 4 is option 1", &menu::touch::main_menu, 0, "", 4, 70, "1", 1},
      {"main row 18 is option 8", &menu::touch::main_menu, 0, "", 18, 1, "8", 8},
      {"main row 5 is no option", &menu::touch::main_menu, 0, "", 5, 10, "0", 0},
      {"main after a key", &menu::touch::main_menu, 0, "3", 8, 10, "0", 0},
      {"main has no R area", &menu::touch::main_menu, 0, "", 22, 40, "0", 0},
      // The printer menu of option 5
      {"printer 1", &menu::touch::printer_menu, 0, "", 6, 34, "1", 1},
      {"printer 7", &menu::touch::printer_menu, 0, "", 18, 1, "7", 7},
      {"printer column 35", &menu::touch::printer_menu, 5, "", 6, 35, "5", 5},
      {"printer 8", &menu::touch::printer_menu, 0, "", 6, 36, "8", 8},
      {"printer 9", &menu::touch::printer_menu, 0, "", 8, 80, "9", 9},
      {"printer right of row 10", &menu::touch::printer_menu, 5, "", 10, 40, "5", 5},
      {"printer R row 23", &menu::touch::printer_menu, 5, "", 23, 54, "R", 5},
      {"printer R stops at 54", &menu::touch::printer_menu, 5, "", 23, 55, "5", 5},
      {"printer R starts at 31", &menu::touch::printer_menu, 5, "", 22, 30, "5", 5},
      // FILE CONVERSION MENU and printing
      {"conversion 4", &menu::touch::conversion_menu, 0, "", 12, 10, "4", 4},
      {"conversion row 14", &menu::touch::conversion_menu, 2, "", 14, 10, "2", 2},
      {"conversion R", &menu::touch::conversion_menu, 0, "", 22, 31, "R", 0},
      {"print choice R", &menu::touch::print_choice, 0, "", 23, 40, "R", 0},
      {"print choice elsewhere", &menu::touch::print_choice, 0, "", 6, 40, "0", 0},
  };
  for (const TouchCase& c : cases) {
    std::int16_t held = c.held_before;
    if (*c.key != '\0') fake.input.key(c.key);
    fake.input.touch(c.row, c.col);
    EXPECT_EQ(poll_answer(*c.layout, held), c.answer) << c.what;
    EXPECT_EQ(held, c.held_after) << c.what;
    // All cases share one fake, so an event left over here would be read by the next case. The
    // assertion ends the test at that point instead of letting later cases fail for the wrong
    // reason.
    ASSERT_TRUE(fake.input.exhausted()) << c.what;
  }
}

// Touches the pen cannot make (off the 80 x 25 cells) fall in no region and no R area.
TEST_F(TouchTest, TouchesOffTheScreenRepeatTheHeldValue) {
  const TouchLayout* layouts[] = {&plotter::touch::support_menu,
                                  &plotter::touch::format_menu(2),
                                  &plotter::touch::plotter_select_menu,
                                  &menu::touch::main_menu,
                                  &menu::touch::printer_menu,
                                  &menu::touch::conversion_menu,
                                  &menu::touch::drawing_information_menu};
  // Rows and columns count from 1, so 0 is already outside, as are row 26 and column 81. The pairs
  // {22, 81} and {6, -100} use rows that hold an R area or an option on several of these menus, so
  // the column alone must rule them out; the last pair tries the ends of int.
  const platform::Touch off[] = {{0, 0},   {-1, 40},  {26, 40},
                                 {22, 81}, {6, -100}, {INT_MIN, INT_MAX}};
  for (const TouchLayout* layout : layouts) {
    for (const platform::Touch& t : off) {
      std::int16_t held = 3;
      fake.input.touch(t.row, t.col);
      EXPECT_EQ(poll_answer(*layout, held), "3") << t.row << "," << t.col;
      EXPECT_EQ(held, 3);
    }
  }
}

TEST_F(TouchTest, KeyStandsWithoutATouch) {
  std::int16_t held = 0;
  fake.input.key("2");
  EXPECT_EQ(poll_answer(plotter::touch::support_menu, held), "2");
  EXPECT_EQ(held, 0);
  fake.input.key(platform::key::right);
  EXPECT_EQ(poll_answer(plotter::touch::format_menu(2), held), platform::key::right);
}

TEST_F(TouchTest, InformationLevelsFollowInOnePoll) {
  std::int16_t choice = 0, sub_choice = 0;
  KeyText choice_answer, sub_answer;
  // The slots refer to the local variables, so poll writes through them. Their order is the order
  // of the levels: the information choice first, the sub-choice second.
  const std::array<TouchSlot, 2> slots{{{choice, choice_answer}, {sub_choice, sub_answer}}};
  auto touch_at = [&](int row, int col) {
    fake.input.touch(row, col);
    while (!poll(fw, choice_answer, menu::touch::information_menu, slots)) {
    }
  };

  // A first-level touch on choice 2 stores sub-choice 2 as well.
  touch_at(7, 20);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(sub_choice, 2);
  EXPECT_EQ(choice_answer, "2");
  EXPECT_EQ(sub_answer, "2");

  // Choice 3 has no second level: the sub-choice keeps its value.
  sub_answer.clear();
  touch_at(9, 20);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(sub_choice, 2);
  EXPECT_EQ(choice_answer, "3");
  EXPECT_EQ(sub_answer, "");

  // The R area answers R in both.
  choice = 2;
  touch_at(22, 31);
  EXPECT_EQ(choice_answer, "R");
  EXPECT_EQ(sub_answer, "R");
}

// On the DRAWING INFORMATION menu (information choice 2) every option row chooses a
// sub-choice, and the information choice stays 2, so leaving a page goes back to this menu.
TEST_F(TouchTest, DrawingInformationMenuChoosesSubChoices) {
  // Option rows 5, 7, 9 and 17 give (row - 3) / 2, so row 17 gives 7. Row 6 lies between options
  // and repeats the held 4; columns 31 and 54 are inside the R area and 55 is past it, so that
  // touch repeats 3.
  const struct {
    int row, col;
    std::int16_t held_before;
    const char* answer;
    std::int16_t held_after;
  } cases[] = {
      {5, 1, 0, "1", 1},  {9, 40, 0, "3", 3},  {17, 80, 0, "7", 7}, {7, 20, 5, "2", 2},
      {6, 10, 4, "4", 4}, {22, 31, 4, "R", 4}, {23, 54, 0, "R", 0}, {22, 55, 3, "3", 3},
  };
  for (const auto& c : cases) {
    std::int16_t sub_choice = c.held_before;
    fake.input.touch(c.row, c.col);
    EXPECT_EQ(poll_answer(menu::touch::drawing_information_menu, sub_choice), c.answer)
        << c.row << "," << c.col;
    EXPECT_EQ(sub_choice, c.held_after) << c.row << "," << c.col;
  }
}

TEST_F(TouchTest, IdlePollSleepsAndKeepsTheClockRunning) {
  fake.clock.set({1986, 7, 4, 9, 59, 30});
  // Two waits stand before the key, and a poll that meets a wait finds no answer and idles once.
  // That makes two empty polls, then a third that returns "1".
  fake.input.wait_next_minute().wait_seconds(20).key("1");
  std::int16_t held = 0;
  KeyText answer;
  int polls = 0;
  while (!poll(fw, answer, plotter::touch::support_menu, held)) ++polls;
  EXPECT_EQ(answer, "1");
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(fake.input.idles(), 2);
  // The clock passed from 9:59 to 10:00 during the first wait, and the twenty seconds of the
  // second stay within that minute. The time is drawn by the polling itself, since the test shows
  // no menu.
  EXPECT_EQ(fake.screen.text_at(1, 1, 8), "10:00 AM");
}

}  // namespace
}  // namespace quillet
