// PLOTTER SELECT MENU: the plotter list, the port list, the chosen model in position 27 and the
// model worked with, the paper size, and start_plot without a plotter.
#include "plotter/screens/plotter_select_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "plotter/start_plot.h"
#include "quilpen_fixture.h"
#include "tests/support/screen_golden.h"

namespace quillet::plotter::testing {
namespace {

namespace key = platform::key;

const std::string select_prompt =
    "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) FROM PLOTTER SELECT MENU";
const std::string invalid = "*** ERROR - INVALID OPTION SELECTED.  TRY AGAIN";

std::string pad(const std::string& text, int width) {
  return text + std::string(static_cast<std::size_t>(width) - text.size(), ' ');
}

class SelectMenuTest : public QuilpenTest {
 protected:
  // Runs the menu alone for a program started with `r` (its start-up done), with the keys
  // given; returns "returned" or "waiting".
  std::string open(const Record& r, std::initializer_list<platform::KeyText> keys) {
    start(r);
    fake.input.keys(keys);
    try {
      plotter_select_menu(*program);
      return "returned";
    } catch (const platform::ScriptExhausted&) {
      return "waiting";
    }
  }
  PlotterProgram& start(const Record& r) {
    make(r.text());
    start_up(*program);
    return *program;
  }
  std::string current() const { return text_at(3, 27, 42); }
  std::string message() const { return text_at(24, 13, 67); }
};

TEST_F(SelectMenuTest, FirstShowing) {
  fake.input.key("2");  // over the support menu, as option 2 opens it
  EXPECT_EQ(run(Record{}.text()), "waiting");
  EXPECT_EQ(row(1), row_with({{1, " 0:00 AM"}, {36, "QUILLET"}, {70, "01/01/86"}}));
  EXPECT_EQ(row(2), row_with({{30, "PLOTTER SELECT MENU "}}));
  EXPECT_EQ(row(3), row_with({{27, "CURRENT PLOTTER:  "}}));
  EXPECT_EQ(row(6), row_with({{10, block(" 0 SPECIFY COMM PORT")}}));
  EXPECT_EQ(row(8), row_with({{10, block(" 1 HP 7470A or IBM 7371")}}));
  EXPECT_EQ(row(10), row_with({{10, block(" 2 HP 7475A/7550 or IBM 7372")}}));
  EXPECT_EQ(row(12), row_with({{10, block(" 3 HOUSTON INSTRUMENTS DMP-40")}}));
  EXPECT_EQ(row(14), row_with({{10, block(" 4 ROLAND DG")}}));
  EXPECT_EQ(row(16), row_with({{10, block(" 5 SWEET-P SIX SHOOTER")}}));
  for (int r : {4, 5, 7, 9, 11, 13, 15, 17, 18, 19, 21, 23, 25}) {
    EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  }
  EXPECT_EQ(row(20), std::string(80, '_'));
  EXPECT_EQ(row(22), row_with({{3, select_prompt}}));
  EXPECT_EQ(row(24), row_with({{3, "MESSAGE = "}}));
  EXPECT_TRUE(golden::screen_matches(fake.screen, "tests/quilpen/golden/select-menu.txt",
                                     "PLOTTER SELECT MENU opened by option 2 of the support menu, "
                                     "no plotter chosen yet"));
}

TEST_F(SelectMenuTest, EachChoiceShowsItsPlotterAndLeavesItsModel) {
  const struct {
    platform::KeyText answer;
    const char* current;
    char position_27;
    std::int16_t model;
  } cases[] = {
      {"1", "HP 7470A", '1', 1},  {"2", "HP 7475A", '2', 2},    {"3", "DMP-40", '3', 3},
      {"4", "ROLAND DG", '4', 2}, {"5", "SIX SHOOTER", '5', 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(open(Record{}, {c.answer}), "waiting");
    EXPECT_EQ(current(), pad(std::string("CURRENT PLOTTER:  ") + c.current, 42));
    EXPECT_EQ(message(), pad("PLOTTER SELECTION UPDATED", 67));
    EXPECT_TRUE(fake.screen.cell(24, 13).blink);
    EXPECT_EQ(open(Record{}, {c.answer, "r"}), "returned");
    EXPECT_EQ(program->common[26], c.position_27);
    EXPECT_EQ(program->plot.plotter_model, c.model);
    // Only position 27 changed.
    std::string expected = Record{}.text();
    expected[26] = c.position_27;
    EXPECT_EQ(program->common, expected);
  }
}

TEST_F(SelectMenuTest, ReopeningShowsTheChoiceKeptInPosition27) {
  Record r;
  r.chosen = '4';
  r.model = '2';
  EXPECT_EQ(open(r, {}), "waiting");
  EXPECT_EQ(current(), pad("CURRENT PLOTTER:  ROLAND DG", 42));
  // No message was pending: the message line is blank.
  EXPECT_EQ(message(), std::string(67, ' '));
  // A NUL (a new record) brings back no plotter, whatever position 28 says; a blank keeps the
  // model the program started with.
  r.chosen = '\0';
  r.model = '3';
  EXPECT_EQ(open(r, {"R"}), "returned");
  EXPECT_EQ(program->plot.plotter_model, 0);
  EXPECT_EQ(program->common[26], '0');
  r.chosen = ' ';
  start(r);
  fake.input.key("R");
  plotter_select_menu(*program);
  EXPECT_EQ(program->plot.plotter_model, 3);
  EXPECT_EQ(program->common[26], '3');
}

TEST_F(SelectMenuTest, InvalidAnswersKeepTheCurrentPlotter) {
  for (const platform::KeyText& bad : {platform::KeyText("6"), platform::KeyText("9"),
                                       platform::KeyText("x"), key::f1, key::enter}) {
    EXPECT_EQ(open(Record{}, {"3", bad}), "waiting");
    EXPECT_EQ(message(), pad(invalid, 67));
    EXPECT_TRUE(fake.screen.cell(24, 13).blink);
    EXPECT_EQ(current(), pad("CURRENT PLOTTER:  DMP-40", 42));
  }
  // After the Roland an invalid answer falls back to the model worked with, the HP 7475A.
  EXPECT_EQ(open(Record{}, {"4", "7", "R"}), "returned");
  EXPECT_EQ(program->common[26], '2');
  EXPECT_EQ(program->plot.plotter_model, 2);
}

TEST_F(SelectMenuTest, PortList) {
  EXPECT_EQ(open(Record{}, {"0"}), "waiting");
  EXPECT_EQ(row(3), row_with({{27, "  CURRENT COMM PORT:  1"}}));
  EXPECT_EQ(row(6), row_with({{10, block(" 0 SPECIFY PLOTTER")}}));
  EXPECT_EQ(row(8), row_with({{10, block(" 1 COMM PORT 1")}}));
  EXPECT_EQ(row(10), row_with({{10, block(" 2 COMM PORT 2")}}));
  for (int r : {12, 14, 16}) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(message(), std::string(67, ' '));
  EXPECT_TRUE(golden::screen_matches(fake.screen, "tests/quilpen/golden/port-list.txt",
                                     "The port list of the PLOTTER SELECT MENU (answer 0), "
                                     "port 1 current"));

  // Port 2: its message, and the plotter list back with the current plotter.
  EXPECT_EQ(open(Record{}, {"1", "0", "2"}), "waiting");
  EXPECT_EQ(message(), pad("COMM PORT 2 SELECTED", 67));
  EXPECT_TRUE(fake.screen.cell(24, 13).blink);
  EXPECT_EQ(row(6), row_with({{10, block(" 0 SPECIFY COMM PORT")}}));
  EXPECT_EQ(row(12), row_with({{10, block(" 3 HOUSTON INSTRUMENTS DMP-40")}}));
  EXPECT_EQ(current(), pad("CURRENT PLOTTER:  HP 7470A", 42));
  EXPECT_EQ(program->port, "2");
  // The next port list shows it.
  fake.input.key("0");
  EXPECT_THROW(plotter_select_menu(*program), platform::ScriptExhausted);
  EXPECT_EQ(text_at(3, 27, 23), "  CURRENT COMM PORT:  2");

  // 0 on the port list goes back to the plotter list without a message.
  EXPECT_EQ(open(Record{}, {"2", "0", "0"}), "waiting");
  EXPECT_EQ(message(), std::string(67, ' '));
  EXPECT_EQ(current(), pad("CURRENT PLOTTER:  HP 7475A", 42));
  EXPECT_EQ(program->port, "1");

  // An invalid answer keeps the port list.
  EXPECT_EQ(open(Record{}, {"0", "3"}), "waiting");
  EXPECT_EQ(message(), pad(invalid, 67));
  EXPECT_EQ(row(8), row_with({{10, block(" 1 COMM PORT 1")}}));
}

TEST_F(SelectMenuTest, AfterTheRolandThePortListBringsBackTheHp7475A) {
  EXPECT_EQ(open(Record{}, {"4", "0", "1"}), "waiting");
  EXPECT_EQ(current(), pad("CURRENT PLOTTER:  HP 7475A", 42));
  EXPECT_EQ(open(Record{}, {"4", "0", "1", "R"}), "returned");
  EXPECT_EQ(program->common[26], '2');
  EXPECT_EQ(program->plot.plotter_model, 2);
}

TEST_F(SelectMenuTest, LeavingFromThePortListWritesZero) {
  EXPECT_EQ(open(Record{}, {"3", "0", "R"}), "returned");
  EXPECT_EQ(program->common[26], '0');
  EXPECT_EQ(program->plot.plotter_model, 3);  // the model worked with is still the saved one
  // The next opening shows no plotter, and leaving it so leaves the model 0.
  fake.input.key("R");
  plotter_select_menu(*program);
  EXPECT_EQ(program->plot.plotter_model, 0);
}

TEST_F(SelectMenuTest, Touches) {
  start(Record{});
  // Row 12 chooses the DMP-40; row 14 the Roland; row 22 right of column 35 answers R.
  fake.input.touch(12, 40).touch(14, 1).touch(22, 36);
  plotter_select_menu(*program);
  EXPECT_EQ(program->common[26], '4');
  EXPECT_EQ(program->plot.plotter_model, 2);

  // A touch off the lists repeats the current plotter: a choice of it again.
  start(Record{});
  fake.input.touch(8, 5).touch(18, 5);
  EXPECT_THROW(plotter_select_menu(*program), platform::ScriptExhausted);
  EXPECT_EQ(message(), pad("PLOTTER SELECTION UPDATED", 67));
  EXPECT_EQ(current(), pad("CURRENT PLOTTER:  HP 7470A", 42));

  // On the port list rows 6, 8 and 10 answer 0, 1 and 2; row 12 answers 3, which is refused.
  start(Record{});
  fake.input.touch(6, 1).touch(10, 20);
  EXPECT_THROW(plotter_select_menu(*program), platform::ScriptExhausted);
  EXPECT_EQ(program->port, "2");
  start(Record{});
  fake.input.touch(6, 1).touch(12, 20);
  EXPECT_THROW(plotter_select_menu(*program), platform::ScriptExhausted);
  EXPECT_EQ(message(), pad(invalid, 67));
  EXPECT_EQ(program->port, "1");
}

TEST_F(SelectMenuTest, LeavingBlanksItsRowsAndEachOpeningResetsThePaper) {
  start(Record{});
  program->plot.layout.paper_size = 1;
  fake.input.keys({"1", "R"});
  plotter_select_menu(*program);
  EXPECT_EQ(program->plot.layout.paper_size, 0);
  for (int r = 6; r <= 16; r += 2) EXPECT_EQ(text_at(r, 10, 35), std::string(35, ' ')) << r;
  EXPECT_EQ(text_at(3, 27, 30), std::string(30, ' '));
  EXPECT_EQ(text_at(22, 3, 72), std::string(72, ' '));
  EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SELECT MENU ");  // the caller redraws its own title
}

TEST_F(SelectMenuTest, StartPlotWithoutAPlotter) {
  // The message is steady on the select menu; left without a choice the support menu comes.
  start(Record{});
  fake.input.key("R");
  EXPECT_EQ(start_plot(*program), Place::support_menu);
  start(Record{});
  EXPECT_THROW(start_plot(*program), platform::ScriptExhausted);
  EXPECT_EQ(message(), pad("DRAWING CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN SELECTED.", 67));
  EXPECT_FALSE(fake.screen.cell(24, 13).blink);
  // Chosen there, the plot goes on.
  start(Record{});
  fake.input.keys({"2", "R"});
  EXPECT_EQ(start_plot(*program), Place::select_next_drawing);
  EXPECT_EQ(program->plot.plotter_model, 2);
  // With a plotter already chosen nothing is asked.
  Record r;
  r.model = '1';
  start(r);
  EXPECT_EQ(start_plot(*program), Place::select_next_drawing);
  EXPECT_EQ(fake.input.pending(), 0u);
}

TEST_F(SelectMenuTest, OptionOneWithoutAPlotterThenBackToTheSupportMenu) {
  fake.input.keys({"1", "R"});
  EXPECT_EQ(run(Record{}.text()), "waiting");
  EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  EXPECT_EQ(text_at(6, 10, 4), block(" 1 "));
  EXPECT_EQ(text_at(3, 1, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace quillet::plotter::testing
