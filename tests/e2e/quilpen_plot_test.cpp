// The built quilpen plotting in a real terminal: whole plots to a file channel and to a plotter
// stand-in on a pseudo-terminal, whose bytes equal the batch plotter's for the same choices;
// the pen prompts in order; Esc and F2 while a paced plotter draws; a missing drawing, a port
// that does not exist, a stalled and an unplugged plotter; R on the format menu; the title.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "platform/chain.h"
#include "platform/fake/fake_host.h"
#include "tests/e2e/harness/pty_session.h"
#include "tests/support/plotter_stand_in.h"

namespace quillet::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quillet::testing::PlotterStandIn;

const std::string block = "\u2588";

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string digits(int v, int width) {
  std::string s = std::to_string(v);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// A one-pen drawing of one page row of 1400 strings on every screen, whose plot is far beyond
// what a pseudo-terminal holds.
void write_big_drawing(const fs::path& dir) {
  std::vector<std::string> strings;
  for (int i = 0; i < 1400; ++i) {
    const std::string head = digits(i % 10000, 4) + "A" + std::to_string(1 + i % 4) +
                             digits(20 + i % 200, 3) + digits(20 + (i * 7) % 150, 3) + "000C" +
                             std::to_string(1 + (i / 4) % 3) + "S004A0";
    strings.push_back(head + "R12D7M+5,-9E4F4G3H3BL6U10L3D2R9");
  }
  std::string bytes = "CH14000010";
  bytes.resize(255, ' ');
  for (const std::string& record : pack_records(strings)) bytes += record;
  std::ofstream(dir / "BIG.P01", std::ios::binary) << bytes;
}

class QuilpenPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fs::path(QUILLET_SOURCE_DIR) / "data";
    fs::create_directories(dir_.path() / "A");
    fs::create_directories(dir_.path() / "B");
    for (const auto& e : fs::directory_iterator(data / "B")) {
      fs::copy_file(e.path(), dir_.path() / "B" / e.path().filename());
    }
    fs::copy_file(data / "ITEXT.INT", dir_.path() / "ITEXT.INT");
  }

  // Starts quilpen for `drawing` with plotter `model` chosen, port 1 being `port`.
  void start(char model, const std::string& drawing, const std::string& port) {
    SessionOptions o;
    o.working_dir = dir_.path();
    o.env["QUILLET_DRIVE_A"] = (dir_.path() / "A").string();
    o.env["QUILLET_DRIVE_B"] = (dir_.path() / "B").string();
    o.env["QUILLET_COM1"] = port;
    const std::string record =
        blank_filled_name(drawing) + "0199SYSTEMS 3 B:B:" + model + model + "1Z1";
    o.env["QUILLET_COMMON"] = platform::encode_common_storage(record);
    s_ = std::make_unique<PtySession>(built_program("quilpen"), o);
    ASSERT_TRUE(s_->wait_for_text_at(2, 30, "PLOTTER SUPPORT MENU")) << s_->dump();
  }
  std::string file_port() const { return "file:" + (dir_.path() / "PLOT.OUT").string(); }
  std::string file_bytes() const { return read_all(dir_.path() / "PLOT.OUT"); }

  // Option 1 to the format menu: the drawing (Enter keeps it), the page, the confirmation.
  ::testing::AssertionResult to_format_menu(const std::string& drawing = "",
                                            const std::string& page = "") {
    PtySession& s = *s_;
    s.type("1");
    if (!s.wait_for_text_at(2, 32, "SELECT  DRAWING")) return failed("SELECT DRAWING");
    if (!s.wait_until([&] { return s.cursor_visible() && s.cursor_col() == 62; })) {
      return failed("the drawing entry");
    }
    if (!drawing.empty()) s.type(drawing);
    s.press(Key::enter);
    if (!s.wait_for_text_at(2, 32, "PAGE  SELECTION")) return failed("PAGE SELECTION");
    if (!page.empty()) s.type(page);
    s.press(Key::enter);
    if (!s.wait_for_text_at(22, 3, block + " PRESS Esc")) return failed("the confirmation");
    s.type(" ");
    if (!s.wait_for_text_at(2, 30, "PLOTTER FORMAT MENU")) return failed("the format menu");
    if (!s.wait_for_text(22, "THE ABOVE OPTIONS OR R(eturn) TO PLOTTER SCREEN")) {
      return failed("the format prompt");
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult failed(const std::string& what) const {
    return ::testing::AssertionFailure() << what << " did not come\n" << s_->dump();
  }
  bool back_at_select_drawing() {
    return s_->wait_until([&] {
      return s_->text_at(2, 32, 15) == "SELECT  DRAWING" &&
             s_->text_at(24, 13, 20) == "PLEASE BE SURE YOUR " && s_->cursor_visible();
    });
  }

  // What quilplot sends for the same choices.
  std::string quilplot(int model, const std::string& drawing, int format, int page = 1,
                       const std::string& paper = "") {
    const fs::path out = dir_.path() / "QUILPLOT.OUT";
    std::string cmd = built_program("quilplot").string() + " --drawing " + drawing + " --data " +
                      (dir_.path() / "B").string() + " --default " + dir_.path().string() +
                      " --model " + std::to_string(model) + " --format " + std::to_string(format) +
                      " --start-page " + std::to_string(page) + " --out " + out.string();
    if (!paper.empty()) cmd += " --paper " + paper;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return read_all(out);
  }
  // The plot's bytes followed only by the next plot's initialisation (the opening bytes of
  // every plot of this model).
  static ::testing::AssertionResult plot_then_initialisation(const std::string& received,
                                                             const std::string& plot) {
    if (received.size() < plot.size() || received.compare(0, plot.size(), plot) != 0) {
      return ::testing::AssertionFailure()
             << "received " << received.size() << " bytes, the plot is " << plot.size();
    }
    const std::string rest = received.substr(plot.size());
    if (rest.size() > 16 || plot.compare(0, rest.size(), rest) != 0) {
      return ::testing::AssertionFailure() << "after the plot: " << ::testing::PrintToString(rest);
    }
    return ::testing::AssertionSuccess();
  }
  void end() {
    s_->send_signal(SIGTERM);
    s_->wait_exit();
  }

  platform::TempDir dir_;
  std::unique_ptr<PtySession> s_;
};

TEST_F(QuilpenPlot, ThreeWholePlotsSendWhatTheBatchPlotterSends) {
  {
    SCOPED_TRACE("HP 7470A, a colour drawing on two screens, to a file");
    start('1', "TUTORIAL", file_port());
    ASSERT_TRUE(to_format_menu());
    s_->type("3");
    ASSERT_TRUE(s_->wait_for_text(24, "PLACE A PEN IN THE LEFT PEN HOLDER")) << s_->dump();
    s_->press(Key::f1);
    ASSERT_TRUE(back_at_select_drawing()) << s_->dump();
    EXPECT_TRUE(plot_then_initialisation(file_bytes(), quilplot(1, "TUTORIAL", 3)));
    // The title said how far the plot had got, and went back after it.
    EXPECT_NE(s_->output().find("\x1b]2;QUILPEN - TUTORIAL: page 2 of 2, pen 4 of 4, 100 % sent"),
              std::string::npos);
    EXPECT_NE(s_->output().find("\x1b]2;QUILPEN\a"), std::string::npos);
    end();
    fs::remove(dir_.path() / "PLOT.OUT");
  }
  {
    SCOPED_TRACE("HP 7475A, a one-pen drawing on paper B, rotated, to a file");
    start('2', "CIRCUIT", file_port());
    ASSERT_TRUE(to_format_menu());
    s_->type("B");
    ASSERT_TRUE(s_->wait_for_text_at(24, 13, "CURRENT PAPER SIZE IS SET TO 11 X 17"));
    s_->type("2");
    ASSERT_TRUE(s_->wait_for_text(24, "INSERT A PEN INTO CARROUSEL SLOT #1")) << s_->dump();
    s_->press(Key::f1);
    ASSERT_TRUE(back_at_select_drawing()) << s_->dump();
    EXPECT_TRUE(plot_then_initialisation(file_bytes(), quilplot(2, "CIRCUIT", 2, 1, "B")));
    end();
  }
  {
    SCOPED_TRACE("DMP-40, a colour drawing of three rows from page 2, to the stand-in");
    PlotterStandIn plotter(PlotterStandIn::Pace::full_speed);
    ASSERT_FALSE(plotter.port().empty());
    start('3', "SKYLINE", plotter.port());
    ASSERT_TRUE(to_format_menu("", "2"));
    s_->type("4");
    ASSERT_TRUE(s_->wait_for_text(24, "PLACE A PEN IN THE PEN HOLDER")) << s_->dump();
    s_->press(Key::f1);
    ASSERT_TRUE(back_at_select_drawing()) << s_->dump();
    const std::string expected = quilplot(3, "SKYLINE", 4, 2);
    ASSERT_TRUE(plotter.wait_until_quiet(300ms, 10s));
    EXPECT_TRUE(plot_then_initialisation(plotter.received(), expected));
    end();
  }
}

TEST_F(QuilpenPlot, WithoutF1EachPenPromptWaitsInTurn) {
  start('2', "HOUSE13", file_port());
  ASSERT_TRUE(to_format_menu());
  s_->type("1");
  for (const std::string prompt :
       {" INSERT A PEN INTO CARROUSEL SLOT #1 THEN PRESS ANY KEY",
        " INSERT A CYAN PEN IN CARROUSEL SLOT #2 THEN PRESS ANY KEY.",
        " INSERT A MAGENTA PEN IN CARROUSEL SLOT #3 THEN PRESS ANY KEY.",
        " INSERT A WHITE PEN IN CARROUSEL SLOT #4 THEN PRESS ANY KEY."}) {
    ASSERT_TRUE(s_->wait_for_text_at(24, 13, block + prompt)) << prompt << "\n" << s_->dump();
    // It waits: nothing more is sent while the pen is asked for.
    const std::size_t before = file_bytes().size();
    s_->pump(200ms);
    EXPECT_EQ(file_bytes().size(), before);
    EXPECT_EQ(s_->text_at(24, 13, static_cast<int>(prompt.size()) + 1), block + prompt);
    s_->type(" ");
  }
  ASSERT_TRUE(back_at_select_drawing()) << s_->dump();
  EXPECT_TRUE(plot_then_initialisation(file_bytes(), quilplot(2, "HOUSE13", 1)));
  end();
}

TEST_F(QuilpenPlot, EscAndF2WhileAPacedPlotterDraws) {
  write_big_drawing(dir_.path() / "B");
  for (const Key key : {Key::escape, Key::f2}) {
    SCOPED_TRACE(key == Key::escape ? "Esc" : "F2");
    PlotterStandIn plotter(PlotterStandIn::Pace::line_rate);
    ASSERT_FALSE(plotter.port().empty());
    start('1', "BIG", plotter.port());
    ASSERT_TRUE(to_format_menu());
    s_->type("1");
    ASSERT_TRUE(s_->wait_for_text(24, "PLACE A PEN IN THE LEFT PEN HOLDER")) << s_->dump();
    s_->type(" ");
    ASSERT_TRUE(s_->wait_for_text_at(24, 13, "PLOTTING IN PROGRESS")) << s_->dump();
    ASSERT_TRUE(plotter.wait_for(1000, 10s)) << plotter.received_count();
    const auto pressed = std::chrono::steady_clock::now();
    s_->press(key);
    if (key == Key::escape) {
      // The paced plotter holds the line back (the device is full): Esc abandons the plot, the
      // queue is discarded, and the support menu shows.
      ASSERT_TRUE(s_->wait_for_text_at(2, 30, "PLOTTER SUPPORT MENU", 5s)) << s_->dump();
    } else {
      // F2 on the only pen acts once the line has gone: SELECT DRAWING, no finishing commands.
      ASSERT_TRUE(back_at_select_drawing()) << s_->dump();
    }
    // Esc at once; F2 once the blocked line has gone (a pty frees its room in large steps).
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, key == Key::escape ? 1s : 10s);
    plotter.set_pace(PlotterStandIn::Pace::full_speed);
    ASSERT_TRUE(plotter.wait_until_quiet(500ms, 10s));
    const std::string got = plotter.received();
    EXPECT_LT(got.size(), 64u * 1024);
    const std::string finish = "PU;\rSP;\r";
    EXPECT_FALSE(got.size() >= finish.size() &&
                 got.compare(got.size() - finish.size(), finish.size(), finish) == 0);
    end();
  }
}

TEST_F(QuilpenPlot, AMissingDrawingIsSaidOnSelectDrawing) {
  start('1', "TUTORIAL", file_port());
  ASSERT_TRUE(to_format_menu("NOSUCH"));
  s_->type("1");
  ASSERT_TRUE(
      s_->wait_for_text_at(24, 13, "NOSUCH   - DRAWING IS NOT ON THE DISKETTE IN YOUR DATA DRIVE"))
      << s_->dump();
  EXPECT_FALSE(s_->cell(24, 13).blink);
  EXPECT_EQ(s_->text_at(2, 32, 15), "SELECT  DRAWING");
  end();
}

TEST_F(QuilpenPlot, APortThatDoesNotExist) {
  start('1', "TUTORIAL", (dir_.path() / "no-such-port").string());
  s_->type("1");
  ASSERT_TRUE(s_->wait_for_text_at(
      24, 13, "SPECIFIED COMM PORT UNAVAILABLE, USE OPTION 2 TO ENTER COMM PORT"))
      << s_->dump();
  EXPECT_FALSE(s_->cell(24, 13).blink);
  EXPECT_EQ(s_->text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  end();
}

TEST_F(QuilpenPlot, EscOnAStalledPlotterReachesTheSupportMenuWithinASecond) {
  write_big_drawing(dir_.path() / "B");
  PlotterStandIn plotter(PlotterStandIn::Pace::full_speed);
  ASSERT_FALSE(plotter.port().empty());
  start('1', "BIG", plotter.port());
  ASSERT_TRUE(to_format_menu());
  s_->type("1");
  ASSERT_TRUE(s_->wait_for_text(24, "PLACE A PEN IN THE LEFT PEN HOLDER")) << s_->dump();
  s_->press(Key::f1);
  ASSERT_TRUE(plotter.wait_for(10000, 10s));
  plotter.set_pace(PlotterStandIn::Pace::stalled);
  // The plotter takes nothing more; once the bytes stop growing the program is in a wait.
  ASSERT_TRUE(plotter.wait_until_quiet(500ms, 20s));
  const std::size_t stalled_at = plotter.received_count();
  EXPECT_LT(stalled_at, quilplot(1, "BIG", 1).size());
  const auto pressed = std::chrono::steady_clock::now();
  s_->press(Key::escape);
  ASSERT_TRUE(s_->wait_for_text_at(2, 30, "PLOTTER SUPPORT MENU", 5s)) << s_->dump();
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1s);
  // The keys work on: the menu answers.
  s_->type("3");
  EXPECT_TRUE(s_->wait_for_text_at(24, 13, "ERROR - INVALID OPTION SELECTED, TRY AGAIN"));
  end();
}

TEST_F(QuilpenPlot, AnUnpluggedPlotterGivesTheSteadyMessage) {
  write_big_drawing(dir_.path() / "B");
  PlotterStandIn plotter(PlotterStandIn::Pace::full_speed);
  ASSERT_FALSE(plotter.port().empty());
  start('1', "BIG", plotter.port());
  ASSERT_TRUE(to_format_menu());
  s_->type("1");
  ASSERT_TRUE(s_->wait_for_text(24, "PLACE A PEN IN THE LEFT PEN HOLDER")) << s_->dump();
  s_->press(Key::f1);
  ASSERT_TRUE(plotter.wait_for(20000, 10s));
  plotter.unplug();
  ASSERT_TRUE(
      s_->wait_for_text_at(24, 13, "YOUR PLOTTER IS TURNED OFF OR IS NOT CONNECTED PROPERLY", 10s))
      << s_->dump();
  EXPECT_FALSE(s_->cell(24, 13).blink);
  EXPECT_EQ(s_->text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  end();
}

TEST_F(QuilpenPlot, RonTheFormatMenuReopensThePort) {
  start('3', "CIRCUIT", file_port());
  ASSERT_TRUE(to_format_menu());
  s_->type("R");
  ASSERT_TRUE(back_at_select_drawing()) << s_->dump();
  // Two openings, each initialising the DMP-40, the first with its paper command.
  const std::string reset = ";:EC1 ET0D \r";
  EXPECT_EQ(file_bytes(), reset + "EH \r" + reset);
  end();
}

}  // namespace
}  // namespace quillet::e2e
