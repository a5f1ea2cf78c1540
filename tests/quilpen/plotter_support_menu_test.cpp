// PLOTTER SUPPORT MENU: its screen, its answers to keys and touches, the test drawing name, and
// the way back to the menu program with the rebuilt control record.
#include "plotter/screens/plotter_support_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "quilpen_fixture.h"
#include "tests/support/screen_golden.h"

namespace quillet::plotter::testing {
namespace {

namespace key = platform::key;

const std::string support_prompt =
    "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) TO THE MAIN MENU";
const std::string invalid = "ERROR - INVALID OPTION SELECTED, TRY AGAIN";
const std::string option1 = block(" 1 PLOT A DRAWING");
const std::string option2 = block(" 2 SPECIFY PLOTTER / COMM PORT");

class SupportMenuTest : public QuilpenTest {};

TEST_F(SupportMenuTest, FirstShowing) {
  fake.clock.set({1986, 7, 4, 13, 7, 0});
  EXPECT_EQ(run(Record{}.text()), "waiting");
  EXPECT_EQ(row(1), row_with({{1, " 1:07 PM"}, {36, "QUILLET"}, {70, "07/04/86"}}));
  EXPECT_EQ(row(2), row_with({{30, "PLOTTER SUPPORT MENU"}}));
  EXPECT_EQ(row(6), row_with({{10, option1}}));
  EXPECT_EQ(row(8), row_with({{10, option2}}));
  EXPECT_EQ(row(20), std::string(80, '_'));
  EXPECT_EQ(row(22), row_with({{3, support_prompt}}));
  EXPECT_EQ(row(24), row_with({{3, "MESSAGE = "}}));
  for (int r : {3, 4, 5, 7, 9, 10, 19, 21, 23, 25}) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  // White on blue (colour flag "1"), nothing blinking, the cursor hidden.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const platform::Cell& cell = fake.screen.cell(r, c);
      ASSERT_TRUE(cell.fg == 7 && cell.bg == 1 && !cell.blink) << r << "," << c;
    }
  }
  EXPECT_FALSE(fake.screen.cursor_visible());
  EXPECT_TRUE(golden::screen_matches(fake.screen, "tests/quilpen/golden/support-menu.txt",
                                     "PLOTTER SUPPORT MENU as the program first shows it, white "
                                     "on blue, at 1:07 PM on 07/04/86"));
}

TEST_F(SupportMenuTest, AnswersToKeysAndTouches) {
  enum Ends { start_plot, select_menu, chained, invalid_choice };
  struct Event {
    platform::KeyText key;  // a touch when empty
    int row = 0, col = 0;
  };
  const struct {
    const char* what;
    std::vector<Event> events;
    Ends ends;
  } cases[] = {
      {"1", {{"1"}}, start_plot},
      {"2", {{"2"}}, select_menu},
      {"R", {{"R"}}, chained},
      {"r", {{"r"}}, chained},
      {"3", {{"3"}}, invalid_choice},
      {"0", {{"0"}}, invalid_choice},
      {"a letter", {{"x"}}, invalid_choice},
      {"a blank", {{" "}}, invalid_choice},
      {"Enter", {{key::enter}}, invalid_choice},
      {"an arrow", {{key::up}}, invalid_choice},
      {"F1", {{key::f1}}, invalid_choice},
      {"touch row 6", {{"", 6, 70}}, start_plot},
      {"touch row 8", {{"", 8, 1}}, select_menu},
      {"touch row 7", {{"", 7, 10}}, invalid_choice},
      {"touch row 22 column 36", {{"", 22, 36}}, chained},
      {"touch row 22 column 35", {{"", 22, 35}}, invalid_choice},
      // A touch in the same poll as a key: the option rows count only without one.
      {"key 1 with touch row 6", {{"1"}, {"", 6, 10}}, invalid_choice},
      {"key x with touch row 22", {{"x"}, {"", 22, 50}}, chained},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::FakeHost host;
    PlotterProgram p(host.host(), Record{}.text());
    for (const Event& e : c.events) {
      if (e.key.empty()) {
        host.input.touch(e.row, e.col);
      } else {
        host.input.key(e.key);
      }
    }
    // Option 1 without a plotter opens the select menu with its message; option 2 without it.
    std::string outcome;
    try {
      run_plotter_program(p);
      outcome = "ended";
    } catch (const platform::ScriptExhausted&) {
      outcome = "waiting";
    }
    const std::string title = host.screen.text_at(2, 30, 20);
    const std::string message = host.screen.text_at(24, 13, 58);
    switch (c.ends) {
      case start_plot:
        EXPECT_EQ(title, "PLOTTER SELECT MENU ");
        EXPECT_EQ(message, "DRAWING CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN SELECTED.");
        break;
      case select_menu:
        EXPECT_EQ(title, "PLOTTER SELECT MENU ");
        EXPECT_EQ(message, std::string(58, ' '));
        break;
      case chained:
        EXPECT_EQ(outcome, "ended");
        ASSERT_TRUE(host.chainer.last());
        EXPECT_EQ(host.chainer.last()->name, "QUILLET");
        break;
      case invalid_choice:
        EXPECT_EQ(outcome, "waiting");
        EXPECT_EQ(host.screen.text_at(24, 13, 67), invalid + std::string(67 - invalid.size(), ' '));
        EXPECT_TRUE(host.screen.cell(24, 13).blink);
        EXPECT_EQ(host.chainer.attempts(), 0);
        break;
    }
  }
}

TEST_F(SupportMenuTest, AnInvalidChoiceKeepsTheOptionsAndAsksAgain) {
  fake.input.key("7");
  EXPECT_EQ(run(Record{}.text()), "waiting");
  EXPECT_EQ(row(6), row_with({{10, option1}}));
  EXPECT_EQ(row(8), row_with({{10, option2}}));
  EXPECT_EQ(row(22), row_with({{3, support_prompt}}));
  EXPECT_EQ(text_at(24, 13, static_cast<int>(invalid.size())), invalid);
  // The next key is a choice like the first: the message goes and the option is carried out.
  fake.input.key("2");
  EXPECT_EQ(run(Record{}.text()), "waiting");
  EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SELECT MENU ");
}

TEST_F(SupportMenuTest, NothingOfAnAbandonedScreenStaysAroundTheMenu) {
  PlotterProgram& p = make(Record{}.text());
  for (int r = 1; r <= 25; ++r) {
    fake.screen.locate(r, 1);
    fake.screen.print(std::string(80, 'X'));
  }
  show_support_menu(p);
  EXPECT_EQ(row(2), std::string(19, 'X') + row_with({{11, "PLOTTER SUPPORT MENU"}}).substr(0, 61));
  for (int r = 3; r <= 19; ++r) {
    if (r == 6 || r == 8) continue;
    EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  }
  EXPECT_EQ(row(6), row_with({{10, option1}}));
  // The frame rows and the prompt row are the menu's own to draw; row 25 is not touched.
  EXPECT_EQ(row(25), std::string(80, 'X'));
}

TEST_F(SupportMenuTest, TheTestDrawingNameShowsTheFreeMemory) {
  const struct {
    const char* name;
    std::int64_t free;
    const char* shown;  // columns 70-80 of row 25
  } cases[] = {
      {"TESTZED ", 654321, " 654321    "},
      {"TESTZED ", 999999999, " 999999999 "},
      // Ten digits would run off the row: the figure stops at nine.
      {"TESTZED ", 12345678901, " 999999999 "},
      {"testzed ", 654321, "           "},
      {"TESTZED1", 654321, "           "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeHost host;
    Record r;
    r.name = c.name;
    PlotterProgram p(host.host(), r.text());
    const std::int64_t free = c.free;
    p.free_memory = [free] { return free; };
    try {
      run_plotter_program(p);
    } catch (const platform::ScriptExhausted&) {
    }
    EXPECT_EQ(host.screen.text_at(25, 70, 11), c.shown);
    EXPECT_EQ(host.screen.text_at(25, 1, 69), std::string(69, ' '));
  }
}

TEST_F(SupportMenuTest, ChainBackRebuildsTheRecord) {
  // The select menu chooses the Roland (position 27 "4", worked with as model 2) and port 2.
  Record r;
  r.port = '1';
  r.model = '0';
  fake.input.keys({"2", "4", "0", "2", "R", "R"});
  EXPECT_EQ(run(r.text()), "ended");
  EXPECT_EQ(status, 0);
  ASSERT_EQ(fake.chainer.chains().size(), 1u);
  EXPECT_EQ(fake.chainer.last()->name, "QUILLET");
  Record expected = r;
  expected.chosen = '2';  // the port list brought the plotter list back as the HP 7475A
  expected.model = '2';
  expected.port = '2';
  EXPECT_EQ(chained(), expected.text());

  // Chosen and left at once: 27 the choice, 28 the model worked with.
  platform::FakeHost host;
  PlotterProgram p(host.host(), r.text());
  host.input.keys({"2", "5", "R", "R"});
  EXPECT_EQ(run_plotter_program(p), 0);
  expected.chosen = '5';
  expected.model = '2';
  expected.port = '1';
  EXPECT_EQ(host.chainer.last()->common, expected.text());
  EXPECT_EQ(host.screen.text_at(24, 13, 15), "PROGRAM LOADING");
  EXPECT_TRUE(host.screen.cell(24, 13).blink);
}

TEST_F(SupportMenuTest, ChainBackUnchangedRecordAndShortRecord) {
  Record r;
  r.chosen = '3';
  r.model = '3';
  r.port = '2';
  fake.input.key("r");
  EXPECT_EQ(run(r.text()), "ended");
  EXPECT_EQ(chained(), r.text());
  EXPECT_EQ(row(6), std::string(80, ' '));
  EXPECT_EQ(row(8), std::string(80, ' '));
  EXPECT_EQ(text_at(22, 3, 67), std::string(67, ' '));

  // A record cut short (a damaged one) still goes back as 31 characters: what it lacked is NUL,
  // the drive and the port it never had are blanks.
  platform::FakeHost host;
  PlotterProgram p(host.host(), "HOUSE   0199SYSTEMS ");
  host.input.key("R");
  EXPECT_EQ(run_plotter_program(p), 0);
  using std::string;
  EXPECT_EQ(host.chainer.last()->common, "HOUSE   0199SYSTEMS " + string(2, '\0') + "  " +
                                             string(3, '\0') + "0" + string(2, '\0') + " ");
}

TEST_F(SupportMenuTest, BothDrivesAAskForTheProgramDisk) {
  const std::string prompt =
      block(" INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND PRESS ANY KEY");
  const struct {
    const char* drawing;
    const char* templ;
    bool asks;
  } drives[] = {{"A:", "A:", true},
                {"a:", "A:", true},
                {"A:", "a:", true},
                {"A:", "B:", false},
                {"B:", "A:", false}};
  for (const auto& d : drives) {
    SCOPED_TRACE(std::string(d.drawing) + d.templ);
    platform::FakeHost host;
    Record r;
    r.drawing_drive = d.drawing;
    r.template_drive = d.templ;
    PlotterProgram p(host.host(), r.text());
    host.input.key("R");
    std::string outcome = "ended";
    try {
      run_plotter_program(p);
    } catch (const platform::ScriptExhausted&) {
      outcome = "waiting";
    }
    EXPECT_EQ(outcome, d.asks ? "waiting" : "ended");
    EXPECT_EQ(host.chainer.attempts(), d.asks ? 0 : 1);
    if (d.asks) {
      EXPECT_EQ(host.screen.text_at(24, 13, static_cast<int>(prompt.size())), prompt);
    }
  }
}

TEST_F(SupportMenuTest, ProgramDiskPromptKeyTouchAndEsc) {
  Record r;
  r.drawing_drive = "A:";
  r.template_drive = "A:";
  const struct {
    const char* what;
    platform::KeyText key;  // a touch at row 24, column `col` when empty
    int col;
    bool chains;
  } cases[] = {
      {"a key", "x", 0, true},         {"F1", key::f1, 0, true},
      {"touch column 6", "", 6, true}, {"touch column 19", "", 19, true},
      {"Esc", key::esc, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::FakeHost host;
    PlotterProgram p(host.host(), r.text());
    // A moment between them, so the touch is not read in the same poll as the R.
    host.input.key("R").wait_seconds(1);
    if (c.key.empty()) {
      host.input.touch(24, c.col);
    } else {
      host.input.key(c.key);
    }
    std::string outcome = "ended";
    try {
      run_plotter_program(p);
    } catch (const platform::ScriptExhausted&) {
      outcome = "waiting";
    }
    EXPECT_EQ(host.chainer.attempts(), c.chains ? 1 : 0);
    if (!c.chains) {
      // Esc cancels to the support menu, which waits for a choice again.
      EXPECT_EQ(outcome, "waiting");
      EXPECT_EQ(host.screen.text_at(6, 10, static_cast<int>(option1.size())), option1);
      EXPECT_EQ(host.screen.text_at(22, 3, static_cast<int>(support_prompt.size())),
                support_prompt);
    }
  }
  // A touch off the prompt's area is ignored.
  platform::FakeHost host;
  PlotterProgram p(host.host(), r.text());
  host.input.key("R").wait_seconds(1).touch(24, 20).touch(23, 10);
  EXPECT_THROW(run_plotter_program(p), platform::ScriptExhausted);
  EXPECT_EQ(host.chainer.attempts(), 0);
  const std::string prompt =
      block(" INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND PRESS ANY KEY");
  EXPECT_EQ(host.screen.text_at(24, 13, static_cast<int>(prompt.size())), prompt);
}

TEST_F(SupportMenuTest, FailedChainShowsItsMessageOnTheMenu) {
  const struct {
    platform::FailureKind kind;
    const char* message;
    bool blinks;
  } cases[] = {
      {platform::FailureKind::file_not_found,
       "BE SURE DISK #1 IS IN THE DEFAULT DRIVE AND TRY AGAIN.", false},
      {platform::FailureKind::not_ready, "DISK NOT READY, CORRECT THEN RETRY", true},
      {platform::FailureKind::media_error, "DISK NOT READY, CORRECT THEN RETRY", true},
      {platform::FailureKind::device_fault, "DISK NOT READY, CORRECT THEN RETRY", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    platform::FakeHost host;
    Record r;
    PlotterProgram p(host.host(), r.text());
    host.chainer.fail_next_chain(c.kind);
    host.input.keys({"2", "1", "R", "R"});
    EXPECT_THROW(run_plotter_program(p), platform::ScriptExhausted);
    EXPECT_EQ(host.chainer.attempts(), 1);
    EXPECT_TRUE(host.chainer.chains().empty());
    const std::string m = c.message;
    EXPECT_EQ(host.screen.text_at(24, 13, 67), m + std::string(67 - m.size(), ' '));
    EXPECT_EQ(host.screen.cell(24, 13).blink, c.blinks);
    EXPECT_EQ(host.screen.text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
    EXPECT_EQ(host.screen.text_at(6, 10, static_cast<int>(option1.size())), option1);
    // The rebuilt record stays, and the next R hands it on.
    host.input.key("R");
    EXPECT_EQ(run_plotter_program(p), 0);
    Record expected = r;
    expected.chosen = '1';
    expected.model = '1';
    EXPECT_EQ(host.chainer.last()->common, expected.text());
  }
}

}  // namespace
}  // namespace quillet::plotter::testing
