// The plot from the support menu: SELECT DRAWING, PAGE SELECTION, the PLOTTER FORMAT MENU with
// its paper options, the pen prompts and the plot control keys, the streams the plotter
// receives, and the failures that leave a plot for the support menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "platform/keys.h"
#include "plotter/engine/plot_engine.h"
#include "plotter/start_plot.h"
#include "quilpen_fixture.h"
#include "tests/support/screen_golden.h"

namespace quillet::plotter::testing {
namespace {

namespace key = platform::key;
namespace fs = std::filesystem;
using platform::FailureKind;

const std::string plotter_off = "YOUR PLOTTER IS TURNED OFF OR IS NOT CONNECTED PROPERLY";
const std::string check_plotter = "PLEASE BE SURE YOUR PLOTTER IS ON AND PAPER PROPERLY ALIGNED";
// The trailing blanks are part of the text. Starting at column 3, the prompt puts its equals sign
// in column 59, and the cursor is expected in column 62, inside those blanks.
const std::string drawing_prompt =
    " ENTER A DRAWING ID OR R(eturn) TO PLOTTER SUPPORT MENU =       ";

// A record for a plotter model (chosen and worked with alike), the drawing named.
inline Record with_model(char model, const std::string& name = "TUTORIAL") {
  Record r;
  r.name = blank_filled_name(name);
  r.chosen = model;
  r.model = model;
  return r;
}

// One run of the plotter program on a fake host of its own, with the sample drawings.
class Session {
 public:
  // The samples are copied, so a test can add, take away or break drawings on the fake drive B
  // without touching the source tree.
  Session() {
    const fs::path data = fs::path(QUILLET_SOURCE_DIR) / "data";
    for (const auto& e : fs::directory_iterator(data / "B")) {
      fs::copy_file(e.path(), fake.file("B") / e.path().filename());
    }
    fs::copy_file(data / "ITEXT.INT", fake.file("ITEXT.INT"));
    // Plotting reads the keyboard between commands without waiting.
    fake.input.set_spin_detection(false);
  }

  // "waiting" when the program waits for input the script does not give, else "ended".
  std::string run(const Record& r) {
    // Kept in a member so that it outlives this call: tests read the drive, name, page and paper
    // from it after the run has stopped.
    program = std::make_unique<PlotterProgram>(fake.host(), r.text());
    program->free_memory = [] { return std::int64_t{654321}; };
    try {
      // A script that has run out throws from inside the program's input wait. The exception
      // leaves the program there, and the screen, the port record and the plot's state can then be
      // examined as they stood at that wait.
      run_plotter_program(*program);
      return "ended";
    } catch (const platform::ScriptExhausted&) {
      return "waiting";
    }
  }

  // The bytes the engine sends for the same choices with every pen loaded at once (what the
  // batch plotter sends), the plotter initialised first.
  std::string expected_stream(int model, const std::string& name, int format, int page = 1,
                              char paper = 0) {
    // Built from a state and an engine apart from the session's program, so nothing the run left
    // behind can reach the expected bytes. The drives are shared, so both read the same drawing
    // files.
    PlotState state;
    state.plotter_model = static_cast<std::int16_t>(model);
    PensLoadedConsole console;
    const GlyphTable glyphs = read_glyph_table(fake.drives);
    PlotEngine engine(state, fake.drives, console, glyphs);
    platform::CapturedChannel channel;
    // The choices are handed over ready-made in place of answers from the keyboard; a paper of 0
    // stands for no paper chosen. The function returns a channel on the same capture, so
    // channel.bytes() holds what was sent whichever channel object carried it.
    ChosenPlotSetup setup(
        PlotChoices{.drawing_drive = "B:",
                    .drawing_name = blank_filled_name(name),
                    .start_page = page,
                    .paper = paper,
                    .format_number = format},
        [&] { return std::make_unique<platform::CapturedChannel>(channel.capture()); });
    EXPECT_EQ(engine.run_plot(setup).end, PlotEnd::finished);
    engine.close_channel();
    return channel.bytes();
  }

  // Option 1, then the answers of SELECT DRAWING (Enter keeps the drawing), PAGE SELECTION,
  // the confirmation, and the format menu.
  void choose(const std::string& drawing, const std::string& page, const std::string& format) {
    // This only queues input, so it comes before run(). choose("CIRCUIT", "", "b1") gives 1, the
    // name, Enter, Enter for page 01, a space for the confirmation, then b and 1. An empty format
    // stops the script at the format menu.
    fake.input.key("1");
    if (!drawing.empty()) fake.input.type(drawing);
    fake.input.key(key::enter);
    if (!page.empty()) fake.input.type(page);
    fake.input.keys({key::enter, " "});
    if (!format.empty()) fake.input.type(format);
  }
  // The pen wait waits (its idle takes the time step), then row 24 is kept and a key loads the
  // pen.
  void load_pen(std::vector<std::string>& prompts, const platform::KeyText& k = " ") {
    // The order matters: the text is read after the wait, when the prompt is up, and before the
    // key that takes it away. The callback runs during run(), so prompts must still exist then.
    fake.input.wait_seconds(1).then([&] { prompts.push_back(message()); }).key(k);
  }

  std::string row(int r) const { return fake.screen.row_text(r); }
  std::string text_at(int r, int c, int n) const { return fake.screen.text_at(r, c, n); }
  // Covers columns 13 to 79 of row 24, the same 67 cells that padded() fills by default, so
  // leftovers of a longer earlier message make a comparison fail.
  std::string message() const { return text_at(24, 13, 67); }
  bool message_blinks() const { return fake.screen.cell(24, 13).blink; }
  std::string stream() const { return fake.ports.all_bytes(); }
  // One record for each opening of the port that succeeded, in order. Tests that open the port
  // twice compare these one by one, since opens()[0] holds what went out before the port was
  // opened again.
  const std::vector<std::shared_ptr<platform::Capture>>& opens() const {
    return fake.ports.opens();
  }

  // Must stay above program: members are destroyed in reverse order, so the program goes while the
  // host it was built on still exists.
  platform::FakeHost fake;
  std::unique_ptr<PlotterProgram> program;
};

// The plotter's initialisation alone, as each new plot sends it.
std::string initialisation(int model) {
  PlotState state;
  state.plotter_model = static_cast<std::int16_t>(model);
  PensLoadedConsole console;
  // Nothing is drawn here, so an empty glyph table and an empty directory are enough. The tests
  // put the expected paper commands behind this result, such as "PS 4;" for model 2.
  const GlyphTable glyphs;
  platform::TempDir dir;
  platform::Drives drives(dir.path(), {});
  PlotEngine engine(state, drives, console, glyphs);
  platform::CapturedChannel channel;
  engine.initialise_plotter(std::make_unique<platform::CapturedChannel>(channel.capture()));
  engine.close_channel();
  return channel.bytes();
}

std::string padded(const std::string& text, std::size_t width = 67) {
  return (text + std::string(width, ' ')).substr(0, width);
}

// Serves tests that need one run. Tests that loop over cases make a new Session per case instead,
// so one case's ports, files and choices do not reach the next.
class PlotFlowTest : public ::testing::Test, public Session {};

TEST_F(PlotFlowTest, SelectDrawingFirstShowing) {
  fake.input.key("1");
  EXPECT_EQ(run(with_model('1')), "waiting");
  EXPECT_EQ(row(2), row_with({{32, "SELECT  DRAWING"}}));
  EXPECT_EQ(row(4), row_with({{26, "CURRENT DRAWING = B:TUTORIAL"}}));
  EXPECT_EQ(row(6), row_with({{1, "CIRCUIT.P01"},
                              {17, "HOUSE13.P01"},
                              {33, "OLDPLAN.P01"},
                              {49, "SKYLINE.P01"},
                              {65, "TUTORIAL.P01"}}));
  EXPECT_EQ(row(22), row_with({{3, block(drawing_prompt)}}));
  EXPECT_EQ(message(), padded(check_plotter));
  EXPECT_FALSE(message_blinks());
  EXPECT_TRUE(fake.screen.cursor_visible());
  EXPECT_EQ(fake.screen.cursor_row(), 22);
  EXPECT_EQ(fake.screen.cursor_col(), 62);
  // The port was opened and the plotter initialised before the screen.
  ASSERT_EQ(opens().size(), 1u);
  EXPECT_EQ(opens()[0]->port_digit, '1');
  EXPECT_TRUE(golden::screen_matches(fake.screen, "tests/quilpen/golden/select-drawing.txt",
                                     "SELECT DRAWING after option 1, HP 7470A, TUTORIAL on B:"));
}

TEST(PlotFlow, SelectDrawingAnswers) {
  const struct {
    const char* typed;
    const char* drive;
    const char* name;
    bool to_support_menu;
  } cases[] = {
      {"", "B:", "TUTORIAL", false},           // Enter keeps the drawing
      {"CIRCUIT", "B:", "CIRCUIT ", false},    // a new name, blank-filled
      {"r", "B:", "TUTORIAL", true},           // back, the name unchanged
      {"R", "B:", "TUTORIAL", true},           //
      {"A:", "A:", "TUTORIAL", false},         // a drive alone changes the drive only
      {"A:R", "A:", "TUTORIAL", true},         // the drive changes, then back
      {"a:house13", "a:", "house13 ", false},  // the name as typed, blank-filled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    s.fake.input.key("1").type(c.typed).key(key::enter);
    EXPECT_EQ(s.run(with_model('1')), "waiting");
    // The drive is held in two places, the plot and the framework's names, and an answer such as
    // "A:" must change both even when R follows it.
    EXPECT_EQ(s.program->plot.drawing_drive, c.drive);
    EXPECT_EQ(s.program->fw.names().drawing_drive, c.drive);
    EXPECT_EQ(s.program->plot.drawing_name, c.name);
    if (c.to_support_menu) {
      EXPECT_EQ(s.text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
      EXPECT_EQ(s.text_at(4, 20, 40), std::string(40, ' '));
      EXPECT_EQ(s.text_at(22, 3, 40), s.text_at(22, 3, 40));
    } else {
      EXPECT_EQ(s.text_at(2, 32, 15), "PAGE  SELECTION");
      EXPECT_EQ(s.text_at(4, 26, 28), "CURRENT DRAWING = " + std::string(c.drive) + c.name);
    }
  }
}

TEST(PlotFlow, PageSelection) {
  const struct {
    const char* typed;
    const char* page;  // "" when the entry is asked for again
  } cases[] = {
      {"3", "03"}, {"", "01"}, {"12", "12"}, {"0", ""}, {"00", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    s.fake.input.key("1").key(key::enter).type(c.typed).key(key::enter);
    EXPECT_EQ(s.run(with_model('1')), "waiting");
    EXPECT_EQ(s.text_at(2, 32, 15), "PAGE  SELECTION");
    EXPECT_EQ(s.text_at(4, 26, 28), "CURRENT DRAWING = B:TUTORIAL");
    if (*c.page != 0) {
      EXPECT_EQ(s.program->plot.starting_page_text, c.page);
      // The stored page has two digits but the screen keeps what was typed: 3 is stored as "03"
      // and shown as "3". An empty answer shows the default 01.
      const std::string shown = *c.typed ? c.typed : "01";
      EXPECT_EQ(s.text_at(11, 26, 28), padded("SELECT BEGINNING PAGE   = " + shown, 28));
      EXPECT_EQ(s.text_at(22, 3, 10), block(" PRESS Es"));  // the Esc confirmation
    } else {
      EXPECT_EQ(s.message(), padded("INVALID PAGE - PLEASE REENTER"));
      EXPECT_TRUE(s.message_blinks());
      EXPECT_EQ(s.text_at(11, 26, 28), padded("SELECT BEGINNING PAGE " + block(" = "), 28));
      EXPECT_EQ(s.fake.screen.cursor_col(), 52);
      EXPECT_TRUE(s.fake.screen.cursor_visible());
    }
  }
}

TEST_F(PlotFlowTest, RonSelectDrawingKeepsThePortUntilTheChainBack) {
  // Starts true so the test fails if the callback is not reached. The callback runs after R has
  // left SELECT DRAWING and before the second R leaves the support menu.
  bool closed_on_the_menu = true;
  fake.input.key("1").key("R").key(key::enter);
  fake.input.then([&] { closed_on_the_menu = opens().at(0)->closed; }).key("R");
  EXPECT_EQ(run(with_model('1')), "ended");
  EXPECT_FALSE(closed_on_the_menu);  // the support menu leaves the port as it was
  ASSERT_EQ(opens().size(), 1u);
  EXPECT_TRUE(opens()[0]->closed);  // closed before the menu program takes over
  EXPECT_TRUE(fake.chainer.last().has_value());
}

TEST_F(PlotFlowTest, EscAtThePageConfirmationClosesThePort) {
  // The first Enter keeps the drawing, the second takes page 01, and Esc answers the confirmation.
  // Unlike R on SELECT DRAWING, this way back to the support menu closes the port.
  fake.input.key("1").key(key::enter).key(key::enter).key(key::esc);
  EXPECT_EQ(run(with_model('2')), "waiting");
  EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  ASSERT_EQ(opens().size(), 1u);
  EXPECT_TRUE(opens()[0]->closed);
}

TEST_F(PlotFlowTest, FormatMenuFirstShowingWithPaper) {
  choose("", "", "");
  EXPECT_EQ(run(with_model('2')), "waiting");
  EXPECT_EQ(row(2), row_with({{30, "PLOTTER FORMAT MENU"}}));
  EXPECT_EQ(row(3), row_with({{22, "DRAWING B:TUTORIAL"}, {41, "STARTING PAGE 01"}}));
  EXPECT_EQ(row(4), std::string(80, ' '));
  EXPECT_EQ(row(5),
            row_with({{10, block(" 1 ONE SCREEN PLOT")}, {50, block(" A PAPER - 8 1/2 X 11")}}));
  EXPECT_EQ(row(7), row_with({{10, block(" 2 ONE SCREEN ROTATED PLOT")},
                              {50, block(" B PAPER - 11 X 17")}}));
  EXPECT_EQ(row(17), row_with({{10, block(" 7 EIGHT SCREEN PLOT")}}));
  EXPECT_EQ(row(22),
            row_with({{3, "SELECT FROM THE ABOVE OPTIONS OR R(eturn) TO PLOTTER SCREEN"}}));
  EXPECT_EQ(message(), padded("CURRENT PAPER SIZE IS SET TO 8 1/2 X 11"));
  EXPECT_FALSE(message_blinks());
  // The paper command of the paper in force went out as the screen opened.
  EXPECT_EQ(stream(), initialisation(2) + "PS 4;\r");
  EXPECT_TRUE(golden::screen_matches(fake.screen, "tests/quilpen/golden/format-menu-paper.txt",
                                     "PLOTTER FORMAT MENU for an HP 7475A, paper A in force"));
}

TEST(PlotFlow, PaperKeysPerModel) {
  // Models 2 and 3 send a paper command when the menu opens and another for each accepted paper
  // key, so "bA" on model 2 gives three; model 1 has no paper choice and refuses A. The last case
  // types 9, the answer a touch on paper B gives, and it is refused as a key.
  const struct {
    char model;
    const char* keys;
    const char* commands;  // the paper commands after the initialisation
    const char* message;
    bool blinks;
  } cases[] = {
      {'1', "A", "", "***ERROR - INVALID OPTION SELECTED, TRY AGAIN", true},
      {'2', "B", "PS 4;\rPS 0;\r", "CURRENT PAPER SIZE IS SET TO 11 X 17", false},
      {'2', "bA", "PS 4;\rPS 0;\rPS 4;\r", "CURRENT PAPER SIZE IS SET TO 8 1/2 X 11", false},
      {'3', "B", "EH \rEF \r", "CURRENT PAPER SIZE IS SET TO 11 X 17", false},
      {'3', "9", "EH \r", "***ERROR - INVALID OPTION SELECTED, TRY AGAIN", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.model) + c.keys);
    Session s;
    s.choose("", "", c.keys);
    EXPECT_EQ(s.run(with_model(c.model)), "waiting");
    EXPECT_EQ(s.stream(), initialisation(c.model - '0') + c.commands);
    EXPECT_EQ(s.message(), padded(c.message));
    EXPECT_EQ(s.message_blinks(), c.blinks);
    EXPECT_EQ(s.text_at(2, 30, 19), "PLOTTER FORMAT MENU");
  }
}

TEST(PlotFlow, PaperTouchesPickThePaper) {
  Session s;
  s.choose("", "", "");
  // The wait lets the format menu come up before the touch. Row 7, column 60 lies in the paper B
  // region, so the touch must have the effect of the key B.
  s.fake.input.wait_seconds(1).touch(7, 60);
  EXPECT_EQ(s.run(with_model('2')), "waiting");
  EXPECT_EQ(s.stream(), initialisation(2) + "PS 4;\rPS 0;\r");
  EXPECT_EQ(s.message(), padded("CURRENT PAPER SIZE IS SET TO 11 X 17"));
}

TEST_F(PlotFlowTest, PaperSizeStaysForTheNextPlot) {
  choose("CIRCUIT", "", "b1");
  // F1 loads every pen at once, so the first plot runs to its end without a further key and
  // returns to SELECT DRAWING. That is why the next choices start with Enter and not with option
  // 1.
  fake.input.wait_seconds(1).key(key::f1);
  // The next plot up to its format screen (the wait keeps the keys from the plot's polls).
  fake.input.wait_seconds(1).keys({key::enter, key::enter, " "});
  EXPECT_EQ(run(with_model('3', "CIRCUIT")), "waiting");
  // Paper B is 1 here. Because the size carried over, the second opening sends "EF" alone, where a
  // fresh model 3 run starts with "EH".
  EXPECT_EQ(program->plot.layout.paper_size, 1);
  // The second format screen opened with the paper B command.
  ASSERT_EQ(opens().size(), 2u);
  EXPECT_EQ(opens()[1]->bytes, initialisation(3) + "EF \r");
  EXPECT_EQ(message(), padded("CURRENT PAPER SIZE IS SET TO 11 X 17"));
}

TEST(PlotFlow, FormatKeysGiveTheirCodesAndTitles) {
  // The key is not the format code: 1 gives 7, 2 gives 1, 5 gives 6 and 7 gives 5. Code that reads
  // layout.format_code must not take it for the number on the menu.
  const struct {
    const char* key;
    std::int16_t code;
    const char* title;
  } cases[] = {
      {"1", 7, "     ONE SCREEN PLOT     "},
      {"2", 1, " ONE SCREEN ROTATED PLOT"},
      {"5", 6, "FOUR SCREEN ROTATED PLOT"},
      {"7", 5, "    EIGHT SCREEN PLOT   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Session s;
    s.choose("CIRCUIT", "", c.key);  // a single-pen drawing: the pen prompt waits
    EXPECT_EQ(s.run(with_model('1')), "waiting");
    EXPECT_EQ(s.program->plot.layout.format_code, c.code);
    EXPECT_EQ(s.text_at(2, 27, static_cast<int>(std::string(c.title).size())), c.title);
    EXPECT_EQ(s.row(22), std::string(80, ' '));
  }
}

TEST_F(PlotFlowTest, InvalidFormatKeyAsksAgain) {
  // The format options end at 7, so 8 is refused. The prompt then reads SELECT ONE OF in place of
  // the SELECT FROM of the first showing, and the options stay on the screen.
  choose("", "", "8");
  EXPECT_EQ(run(with_model('1')), "waiting");
  EXPECT_EQ(message(), padded("***ERROR - INVALID OPTION SELECTED, TRY AGAIN"));
  EXPECT_TRUE(message_blinks());
  EXPECT_EQ(row(22),
            row_with({{3, "SELECT ONE OF THE ABOVE OPTIONS OR R(eturn) TO PLOTTER SCREEN"}}));
  EXPECT_EQ(text_at(9, 10, 19), block(" 3 TWO SCREEN PLOT"));
}

TEST_F(PlotFlowTest, RonTheFormatMenuReopensThePort) {
  // R leaves by way of a new opening: the first port is closed, and the second gets the
  // initialisation alone, without the paper command that waits for the format menu.
  choose("", "", "R");
  EXPECT_EQ(run(with_model('3')), "waiting");
  ASSERT_EQ(opens().size(), 2u);
  EXPECT_TRUE(opens()[0]->closed);
  EXPECT_FALSE(opens()[1]->closed);
  EXPECT_EQ(opens()[1]->bytes, initialisation(3));
  EXPECT_EQ(text_at(2, 32, 15), "SELECT  DRAWING");
  EXPECT_EQ(message(), padded(check_plotter));
  // The format rows were blanked on leaving.
  EXPECT_EQ(text_at(9, 8, 65), std::string(65, ' '));
}

TEST(PlotFlow, TheStreamIsTheEnginesAndANewPlotStarts) {
  const struct {
    char model;
    const char* drawing;
    char format;
    const char* page;
    char paper;
  } cases[] = {
      {'1', "TUTORIAL", '3', "", 0},   {'2', "SKYLINE", '5', "", 'B'},
      {'3', "CIRCUIT", '2', "", 0},    {'2', "HOUSE13", '4', "2", 'A'},
      {'3', "SKYLINE", '6', "3", 'B'}, {'1', "OLDPLAN", '4', "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawing);
    Session s;
    std::string format(1, c.format);
    // The paper key goes in front because the format key leaves the menu: B and 5 give "B5".
    if (c.paper != 0) format = std::string(1, c.paper) + format;
    s.choose(c.drawing, c.page, format);
    s.fake.input.wait_seconds(1).key(key::f1);  // every pen at once
    EXPECT_EQ(s.run(with_model(c.model)), "waiting");
    const int page = *c.page ? std::stoi(c.page) : 1;
    ASSERT_EQ(s.opens().size(), 2u);
    EXPECT_TRUE(s.opens()[0]->closed);
    EXPECT_EQ(s.opens()[0]->bytes,
              s.expected_stream(c.model - '0', c.drawing, c.format - '0', page, c.paper));
    // SELECT DRAWING again, the port reopened and the plotter initialised anew.
    EXPECT_EQ(s.opens()[1]->bytes, initialisation(c.model - '0'));
    EXPECT_EQ(s.text_at(2, 32, 15), "SELECT  DRAWING");
    EXPECT_EQ(s.message(), padded(check_plotter));
    EXPECT_EQ(s.row(5), std::string(80, ' '));
  }
}

TEST(PlotFlow, PenPromptsOfEveryModelAndPass) {
  // The first pen of a drawing is asked for without a colour; later prompts name it. Model 1 takes
  // turns between its left and right holders, model 2 moves through slots 1 to 4, and model 3 uses
  // one holder. One-pen drawings have a single prompt. Wording, full stops and leading blanks are
  // compared exactly.
  const struct {
    char model;
    const char* drawing;
    std::vector<std::string> prompts;
  } cases[] = {
      {'1',
       "TUTORIAL",
       {" PLACE A PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY",
        " PLACE A GREEN PEN IN THE RIGHT PEN HOLDER THEN PRESS ANY KEY.",
        " PLACE A RED PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY. ",
        " PLACE A BROWN PEN IN THE RIGHT PEN HOLDER THEN PRESS ANY KEY."}},
      {'2',
       "HOUSE13",
       {" INSERT A PEN INTO CARROUSEL SLOT #1 THEN PRESS ANY KEY",
        " INSERT A CYAN PEN IN CARROUSEL SLOT #2 THEN PRESS ANY KEY.",
        " INSERT A MAGENTA PEN IN CARROUSEL SLOT #3 THEN PRESS ANY KEY.",
        " INSERT A WHITE PEN IN CARROUSEL SLOT #4 THEN PRESS ANY KEY."}},
      {'3',
       "TUTORIAL",
       {" PLACE A PEN IN THE PEN HOLDER THEN PRESS ANY KEY",
        "PLACE A GREEN PEN IN THE PEN HOLDER THEN PRESS ANY KEY.",
        "PLACE A RED PEN IN THE PEN HOLDER THEN PRESS ANY KEY.",
        "PLACE A BROWN PEN IN THE PEN HOLDER THEN PRESS ANY KEY."}},
      {'1', "CIRCUIT", {" PLACE A PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY"}},
      {'2', "OLDPLAN", {" INSERT A PEN INTO CARROUSEL SLOT #1 THEN PRESS ANY KEY"}},
      {'3', "CIRCUIT", {" INSERT A PEN INTO THE PEN HOLDER THEN PRESS ANY KEY"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.model) + c.drawing);
    Session s;
    std::vector<std::string> shown;
    s.choose(c.drawing, "", "1");
    for (std::size_t i = 0; i < c.prompts.size(); ++i) s.load_pen(shown);
    EXPECT_EQ(s.run(with_model(c.model)), "waiting");
    ASSERT_EQ(shown.size(), c.prompts.size());
    for (std::size_t i = 0; i < c.prompts.size(); ++i) {
      EXPECT_EQ(shown[i], padded(block(c.prompts[i]))) << i;
    }
    // Each prompt waited for its key, every pen was selected, the plot finished.
    ASSERT_EQ(s.opens().size(), 2u);
    // The expected bytes come from an engine with every pen already loaded, so this also shows
    // that waiting for a pen sends nothing extra.
    EXPECT_EQ(s.opens()[0]->bytes, s.expected_stream(c.model - '0', c.drawing, 1));
  }
}

TEST_F(PlotFlowTest, PlotControlScreenWhileThePenWaits) {
  choose("", "", "1");
  // The script ends inside the first pen wait, so the indicators still show their starting values,
  // (off) and (fast).
  fake.input.wait_seconds(1);
  EXPECT_EQ(run(with_model('2')), "waiting");
  EXPECT_EQ(row(5), row_with({{23, "MULTI-COLOR MEDIUM RESOLUTION PLOT"}}));
  EXPECT_EQ(row(8),
            row_with({{4, "(off) " + block(" F1  - FUNCTION KEY ONE - AUTOMATIC PEN SELECTION")}}));
  EXPECT_EQ(row(10), row_with({{10, block(" F2  - FUNCTION KEY TWO - SKIP TO NEXT COLOR")}}));
  EXPECT_EQ(row(12), row_with({{3, "(fast) " + block(" F3  - SET PLOT SPEED")}}));
  EXPECT_EQ(
      row(14),
      row_with({{10, block(" Esc - CANCEL PLOT AND RETURN TO THE DRAWING SELECTION SCREEN")}}));
  EXPECT_EQ(text_at(15, 10, 40), "     This plot requires four pens. The f");
  EXPECT_TRUE(golden::screen_matches(fake.screen, "tests/quilpen/golden/plot-control.txt",
                                     "The plot control screen while the first pen of a colour "
                                     "drawing is asked for, HP 7475A"));
  // The pen went up while the prompt waits; no pen is selected yet.
  EXPECT_EQ(stream().find("SP "), std::string::npos);
  EXPECT_NE(stream().find("PU;"), std::string::npos);
}

TEST_F(PlotFlowTest, F1AtThePenWaitShowsOnAndLaterPensAreNotAskedFor) {
  choose("", "", "1");
  std::string indicator;
  // An ordinary key while plotting is read and ignored; the indicator is kept at that poll.
  fake.input.wait_seconds(1).keys({key::f1, "x"}).then([&] { indicator = text_at(8, 4, 6); });
  EXPECT_EQ(run(with_model('1')), "waiting");
  // The six cells take in the end of the longer "(off)", which the blanks after "(on)" must have
  // wiped.
  EXPECT_EQ(indicator, "(on)  ");
  // No pen wait after F1: the whole plot ran without another key.
  ASSERT_EQ(opens().size(), 2u);
  EXPECT_EQ(opens()[0]->bytes, expected_stream(1, "TUTORIAL", 1));
}

TEST_F(PlotFlowTest, F3TwiceMidPlotSendsSlowThenFast) {
  choose("CIRCUIT", "", "1");
  std::vector<std::string> indicator;
  // Each F3 is followed by an ordinary key, read and ignored; the indicator is kept there.
  fake.input.wait_seconds(1).keys({" ", key::f3, "x"});
  fake.input.then([&] { indicator.push_back(text_at(12, 3, 7)); }).keys({key::f3, "x"}).then([&] {
    indicator.push_back(text_at(12, 3, 7));
  });
  EXPECT_EQ(run(with_model('1')), "waiting");
  ASSERT_EQ(indicator.size(), 2u);
  EXPECT_EQ(indicator[0], "(slow) ");
  EXPECT_EQ(indicator[1], "(fast) ");
  ASSERT_EQ(opens().size(), 2u);
  const std::string sent = opens()[0]->bytes;
  const std::string plain = expected_stream(1, "CIRCUIT", 1);
  // The plain stream with the slow command and then the fast one put in between.
  const auto slow_at = sent.find("VS10;\r");
  ASSERT_NE(slow_at, std::string::npos);
  const auto fast_at = sent.find("VS;\r", slow_at);
  ASSERT_NE(fast_at, std::string::npos);
  std::string without = sent;
  // The later command is taken out first: erasing the four characters of "VS;" and its carriage
  // return leaves slow_at valid, whereas the other order would move fast_at by six.
  without.erase(fast_at, 4);
  without.erase(slow_at, 6);
  EXPECT_EQ(without, plain);
}

TEST_F(PlotFlowTest, F2OnASinglePenPlotSendsNoFinishingCommands) {
  choose("CIRCUIT", "", "1");
  // F2 skips to the next colour, and a one-pen drawing has none, so the plot ends there. The bytes
  // sent must be a shorter prefix of the whole plot; Esc, by contrast, adds finishing commands.
  fake.input.wait_seconds(1).keys({" ", key::f2});
  EXPECT_EQ(run(with_model('1')), "waiting");
  ASSERT_EQ(opens().size(), 2u);
  const std::string sent = opens()[0]->bytes;
  const std::string whole = expected_stream(1, "CIRCUIT", 1);
  EXPECT_LT(sent.size(), whole.size());
  EXPECT_EQ(whole.substr(0, sent.size()), sent);  // cut short, nothing added
  EXPECT_EQ(text_at(2, 32, 15), "SELECT  DRAWING");
}

TEST(PlotFlow, EscMidPlotByKeyOrTouchPutsThePenAway) {
  // Row 14 is where the plot control screen shows the Esc line, so touching it must do what the
  // key does.
  for (const bool by_touch : {false, true}) {
    SCOPED_TRACE(by_touch ? "touch on row 14" : "Esc");
    Session s;
    s.choose("CIRCUIT", "", "1");
    s.fake.input.wait_seconds(1).key(" ");
    if (by_touch) {
      s.fake.input.touch(14, 40);
    } else {
      s.fake.input.key(key::esc);
    }
    EXPECT_EQ(s.run(with_model('1')), "waiting");
    ASSERT_EQ(s.opens().size(), 2u);
    const std::string sent = s.opens()[0]->bytes;
    const std::string whole = s.expected_stream(1, "CIRCUIT", 1);
    EXPECT_LT(sent.size(), whole.size());
    // Cut short, then the pen lifted and the finishing commands, as a whole plot ends.
    const std::string finish = "PU;\rPU;\rSP;\r";
    // Guards the subtraction below: with fewer than 12 characters sent it would wrap to a huge
    // unsigned position and substr would throw.
    ASSERT_GT(sent.size(), finish.size());
    EXPECT_EQ(sent.substr(sent.size() - finish.size()), finish);
    EXPECT_EQ(s.text_at(2, 32, 15), "SELECT  DRAWING");
  }
}

TEST_F(PlotFlowTest, TheKeysDrawnAgainShowTheStateInForce) {
  // A one-pen drawing of two page rows on six screens from page 2: page 5 loads the second row
  // and the plot control screen is drawn again with a new pen prompt.
  for (const char* ext : {".P01", ".P02"}) {
    fs::copy_file(fake.file("B/CIRCUIT.P01"), fake.file(std::string("B/TWO") + ext));
  }
  choose("TWO", "2", "6");
  std::string speed_again, auto_again, prompt_again;
  // F3 is pressed while the pen wait is on: it changes the speed and does not count as the key
  // that loads the pen, so the space is still needed.
  fake.input.wait_seconds(1).keys({key::f3, " "});  // slow, then the first pen
  fake.input.wait_seconds(1).then([&] {
    speed_again = text_at(12, 3, 7);
    auto_again = text_at(8, 4, 6);
    prompt_again = message();
  });
  EXPECT_EQ(run(with_model('1', "TWO")), "waiting");
  EXPECT_EQ(speed_again, "(slow) ");
  EXPECT_EQ(auto_again, "(off) ");
  EXPECT_EQ(prompt_again, padded(block(" PLACE A PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY")));
}

TEST_F(PlotFlowTest, F2InTheSecondColourPromptsForTheThird) {
  choose("", "", "1");
  std::vector<std::string> prompts;
  load_pen(prompts);
  load_pen(prompts);
  fake.input.key(key::f2);  // at the first poll of the second colour
  fake.input.wait_seconds(1).then([&] { prompts.push_back(message()); });
  EXPECT_EQ(run(with_model('2', "HOUSE13")), "waiting");
  // Two pens loaded and one skip: the third prompt must be for slot #3, so F2 moves on by one
  // colour and still asks for its pen.
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(prompts[2],
            padded(block(" INSERT A MAGENTA PEN IN CARROUSEL SLOT #3 THEN PRESS ANY KEY.")));
}

TEST_F(PlotFlowTest, MissingDrawingIsReportedOnSelectDrawing) {
  // SELECT DRAWING takes a name without looking for the file, as the a:house13 case above shows,
  // so the script goes on through page and format to reach the report.
  choose("NOSUCH", "", "1");
  EXPECT_EQ(run(with_model('1')), "waiting");
  EXPECT_EQ(message(), padded("NOSUCH   - DRAWING IS NOT ON THE DISKETTE IN YOUR DATA DRIVE"));
  EXPECT_FALSE(message_blinks());
  EXPECT_EQ(text_at(2, 32, 15), "SELECT  DRAWING");
  EXPECT_EQ(text_at(4, 26, 28), "CURRENT DRAWING = B:NOSUCH  ");
  // The port stays open and no finishing commands were sent.
  ASSERT_EQ(opens().size(), 1u);
  EXPECT_FALSE(opens()[0]->closed);
  EXPECT_EQ(opens()[0]->bytes.find("SP;"), std::string::npos);
}

TEST(PlotFlow, PortFailuresShowTheirSteadyMessageOnTheSupportMenu) {
  const struct {
    FailureKind kind;
    const char* message;
  } cases[] = {
      {FailureKind::device_unavailable,
       "SPECIFIED COMM PORT UNAVAILABLE, USE OPTION 2 TO ENTER COMM PORT"},
      {FailureKind::device_timeout, "YOUR PLOTTER IS TURNED OFF OR IS NOT CONNECTED PROPERLY"},
      {FailureKind::device_fault, "YOUR PLOTTER IS TURNED OFF OR IS NOT CONNECTED PROPERLY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Session s;
    // The failure strikes the opening that option 1 makes before SELECT DRAWING is shown. The
    // single attempt counted below means the program does not try again by itself.
    s.fake.ports.fail_next_open(c.kind);
    s.fake.input.key("1");
    EXPECT_EQ(s.run(with_model('1')), "waiting");
    EXPECT_EQ(s.text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
    EXPECT_EQ(s.message(), padded(c.message));
    EXPECT_FALSE(s.message_blinks());
    EXPECT_EQ(s.fake.ports.open_attempts(), 1);
  }
}

TEST(PlotFlow, APlotterThatStopsTakingDataAbandonsThePlot) {
  for (const FailureKind kind : {FailureKind::device_timeout, FailureKind::device_fault}) {
    Session s;
    // Unlike the cases above, the port opens and takes data first. The failure then has to close
    // the port and empty the engine's loaded strings, so the next plot starts with nothing of this
    // one.
    s.fake.ports.fail_writes_from(20, kind);
    s.choose("CIRCUIT", "", "1");
    s.fake.input.wait_seconds(1).key(" ");
    EXPECT_EQ(s.run(with_model('1')), "waiting");
    EXPECT_EQ(s.text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
    EXPECT_EQ(s.message(), padded(plotter_off));
    EXPECT_FALSE(s.message_blinks());
    ASSERT_EQ(s.opens().size(), 1u);
    EXPECT_TRUE(s.opens()[0]->closed);
    EXPECT_TRUE(s.program->plot_flow().engine.strings().strings.empty());
  }
}

TEST_F(PlotFlowTest, TheNextPlotAfterAFailureOpensThePortAgain) {
  fake.ports.fail_next_open(FailureKind::device_timeout);
  // This 1 meets the failing opening and returns to the support menu; the 1 inside choose() makes
  // the second try. opens() records successful openings, so its first entry is that second try.
  fake.input.key("1");
  choose("CIRCUIT", "", "1");
  fake.input.wait_seconds(1).key(key::f1);
  EXPECT_EQ(run(with_model('1')), "waiting");
  ASSERT_EQ(opens().size(), 2u);
  EXPECT_EQ(opens()[0]->bytes, expected_stream(1, "CIRCUIT", 1));
}

TEST_F(PlotFlowTest, DataDiskTakenOutWhileLoadingAsksForItAndLoadsAgain) {
  choose("CIRCUIT", "", "");
  // The format is kept out of choose() so the diskette can go after the confirmation and just
  // before the format key: the drive is then empty when loading starts.
  fake.input.then([&] { fake.take_out_diskette('B'); }).key("1");
  std::string prompt;
  // The prompt is read before the diskette goes back, and the diskette is back before the space
  // answers the prompt; a key sent earlier would meet an empty drive again.
  fake.input.wait_seconds(1).then([&] {
    prompt = text_at(24, 13, 67);
    fake.put_back_diskette('B');
  });
  fake.input.key(" ").wait_seconds(1).key(key::f1);
  EXPECT_EQ(run(with_model('1')), "waiting");
  EXPECT_EQ(prompt, padded(block(" BE SURE YOUR DATA DISK IS IN DRIVE B THEN PRESS ANY KEY")));
  ASSERT_EQ(opens().size(), 2u);
  EXPECT_EQ(opens()[0]->bytes, expected_stream(1, "CIRCUIT", 1));
}

TEST_F(PlotFlowTest, AnythingElseAbandonsThePlotAtTheSupportMenu) {
  // A full disk reported by a read is none of the port failures tested above, nor a missing file,
  // so it takes the general way out: a blinking message and a closed port, where a missing drawing
  // leaves the port open.
  fake.faults.fail(platform::Operation::read, 1, FailureKind::disk_full, "CIRCUIT", true);
  choose("CIRCUIT", "", "1");
  EXPECT_EQ(run(with_model('1')), "waiting");
  EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  EXPECT_EQ(message(), padded("DISK NOT READY, CORRECT THEN RETRY"));
  EXPECT_TRUE(message_blinks());
  ASSERT_EQ(opens().size(), 1u);
  EXPECT_TRUE(opens()[0]->closed);
}

}  // namespace
}  // namespace quillet::plotter::testing
