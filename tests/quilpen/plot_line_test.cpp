// The plot while the plotter holds the line back: the keys and the clock stay alive in the
// line's waits, Esc there abandons the plot, a plotter that never takes data times out; and the
// progress in the terminal's title.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "platform/keys.h"
#include "plotter/engine/plot_engine.h"
#include "plotter/screens/plot_line_wait.h"
#include "plotter/start_plot.h"
#include "quilpen_fixture.h"

namespace quillet::plotter::testing {
namespace {

namespace key = platform::key;
namespace fs = std::filesystem;

const std::string plotter_off = "YOUR PLOTTER IS TURNED OFF OR IS NOT CONNECTED PROPERLY";

Record with_model(char model, const std::string& name) {
  Record r;
  r.name = blank_filled_name(name);
  r.chosen = model;
  r.model = model;
  return r;
}

std::string padded(const std::string& text, std::size_t width = 67) {
  return (text + std::string(width, ' ')).substr(0, width);
}

class PlotLineTest : public QuilpenTest {
 protected:
  PlotLineTest() {
    const fs::path data = fs::path(QUILLET_SOURCE_DIR) / "data";
    for (const auto& e : fs::directory_iterator(data / "B")) {
      fs::copy_file(e.path(), fake.file("B") / e.path().filename());
    }
    fs::copy_file(data / "ITEXT.INT", fake.file("ITEXT.INT"));
    // Plotting and the line's waits read the keyboard without sleeping.
    fake.input.set_spin_detection(false);
  }
  // Option 1 up to the pen prompt of `drawing` with the one-screen format, then a key for the
  // first pen.
  void up_to_first_pen(const std::string& drawing) {
    fake.input.key("1").type(drawing).keys({key::enter, key::enter, " ", "1"});
    fake.input.wait_seconds(1).key(" ");
  }
  // The number of the write that selects the first pen: the line held in these tests, the
  // first one sent after the pen was loaded.
  static constexpr int first_pen_write = 2;
  std::string message() const { return text_at(24, 13, 67); }
  const platform::Capture& port(std::size_t n = 0) const { return *fake.ports.opens().at(n); }
};

TEST_F(PlotLineTest, APlotterThatNeverRaisesClearToSendTimesOut) {
  fake.ports.hold_clear_to_send(first_pen_write);
  up_to_first_pen("CIRCUIT");
  EXPECT_EQ(run(with_model('1', "CIRCUIT").text()), "waiting");
  EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  EXPECT_EQ(message(), padded(plotter_off));
  EXPECT_FALSE(fake.screen.cell(24, 13).blink);
  EXPECT_TRUE(port().discarded);
  EXPECT_TRUE(port().closed);
  EXPECT_EQ(port().bytes, "PU;\r");  // the pen up before the prompt, nothing after it
  // The hook ran every 25 ms of the 65535 ms, and the clock went on with the wait.
  EXPECT_GE(port().line_waits, 2600);
  EXPECT_EQ(text_at(1, 1, 8), " 0:01 AM");
}

TEST_F(PlotLineTest, EscWhileTheLineWaitsAbandonsAtOnce) {
  fake.ports.hold_clear_to_send(first_pen_write);
  up_to_first_pen("CIRCUIT");
  fake.input.key(key::esc);
  EXPECT_EQ(run(with_model('1', "CIRCUIT").text()), "waiting");
  EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  EXPECT_EQ(message(), std::string(67, ' '));
  EXPECT_TRUE(port().discarded);
  EXPECT_EQ(port().line_waits, 1);
  EXPECT_EQ(port().bytes, "PU;\r");  // no finishing commands into a plotter taking nothing
  // The stores were emptied, and the next plot opens the port again.
  EXPECT_TRUE(program->plot_flow().engine.strings().strings.empty());
}

TEST_F(PlotLineTest, TheNextPlotAfterATimeOutOpensThePortAgain) {
  fake.ports.hold_clear_to_send(first_pen_write);
  up_to_first_pen("CIRCUIT");
  fake.input.key(key::esc);
  fake.input.key("1").keys({key::enter, key::enter, " ", "1"});
  EXPECT_EQ(run(with_model('1', "CIRCUIT").text()), "waiting");
  ASSERT_EQ(fake.ports.opens().size(), 2u);
  EXPECT_EQ(text_at(2, 27, 25), "     ONE SCREEN PLOT     ");
}

TEST_F(PlotLineTest, F1AndF3ActAtOnceInTheWaitAndTheSpeedGoesOutAfterTheLine) {
  fake.ports.hold_clear_to_send(first_pen_write, std::chrono::seconds(5));
  up_to_first_pen("TUTORIAL");  // a colour drawing: the later pens would be asked for
  std::string auto_shown, speed_shown;
  int writes_then = -1;
  // An ordinary key after them: the screen is kept at the poll that reads it.
  fake.input.keys({key::f1, key::f3, "x"}).then([&] {
    auto_shown = text_at(8, 4, 6);
    speed_shown = text_at(12, 3, 7);
    writes_then = port().writes;
  });
  EXPECT_EQ(run(with_model('1', "TUTORIAL").text()), "waiting");
  EXPECT_EQ(auto_shown, "(on)  ");
  EXPECT_EQ(speed_shown, "(slow) ");
  EXPECT_EQ(writes_then, first_pen_write);  // still in the held line: nothing sent from it
  // F1 took every later pen at once, so the plot finished; F3's command went out after the
  // held line.
  ASSERT_EQ(fake.ports.opens().size(), 2u);
  const std::string& sent = port().bytes;
  const auto pen_at = sent.find("SP");
  const auto slow_at = sent.find("VS10;\r");
  ASSERT_NE(pen_at, std::string::npos);
  ASSERT_NE(slow_at, std::string::npos);
  EXPECT_LT(pen_at, slow_at);
  EXPECT_EQ(sent.find("VS;\r"), std::string::npos);  // the page set-up sends the slow speed too
}

TEST_F(PlotLineTest, TheHookKeepsTheClockRunning) {
  make(with_model('1', "CIRCUIT").text());
  start_up(*program);
  PlotFlow& flow = program->plot_flow();
  EXPECT_TRUE(flow.line_wait.keep_waiting(platform::LineWaitReason::clear_to_send));
  EXPECT_EQ(text_at(1, 1, 8), " 0:00 AM");
  fake.clock.advance_seconds(60);
  EXPECT_TRUE(flow.line_wait.keep_waiting(platform::LineWaitReason::drain));
  EXPECT_EQ(text_at(1, 1, 8), " 0:01 AM");
  // Esc while the line drains is the plot control Esc, kept for after the line.
  fake.input.key(key::esc);
  EXPECT_TRUE(flow.line_wait.keep_waiting(platform::LineWaitReason::drain));
  EXPECT_EQ(flow.screen.read_key(), key::esc);
  // A touch on row 10 is F2, held the same way.
  fake.input.touch(10, 30);
  EXPECT_TRUE(flow.line_wait.keep_waiting(platform::LineWaitReason::room));
  EXPECT_EQ(flow.screen.read_key(), key::f2);
  // Esc while the plotter takes nothing abandons.
  fake.input.key(key::esc);
  EXPECT_FALSE(flow.line_wait.keep_waiting(platform::LineWaitReason::room));
}

TEST_F(PlotLineTest, TheTitleShowsTheProgressAndGoesBackAfterThePlot) {
  fake.input.key("1").keys({key::enter, key::enter, " ", "3"});
  fake.input.wait_seconds(1).key(key::f1);
  EXPECT_EQ(run(with_model('1', "TUTORIAL").text()), "waiting");
  const std::vector<std::string>& titles = fake.title.titles;
  ASSERT_GE(titles.size(), 3u);
  // While the first pen is asked for, then for every page of every pass.
  EXPECT_EQ(titles.front(), "QUILPEN - TUTORIAL: page 1 of 2, 0 % sent, less than a minute left");
  EXPECT_EQ(titles[titles.size() - 2],
            "QUILPEN - TUTORIAL: page 2 of 2, pen 4 of 4, 100 % sent, less than a minute left");
  EXPECT_EQ(titles.back(), "QUILPEN");
  // Every page of every pass was named, the share never went back.
  int last = -1;
  for (const std::string& t : titles) {
    const auto at = t.find(" % sent");
    if (at == std::string::npos) continue;
    const int percent = std::stoi(t.substr(t.rfind(' ', at - 1) + 1));
    EXPECT_GE(percent, last) << t;
    last = percent;
  }
  EXPECT_NE(std::find_if(titles.begin(), titles.end(),
                         [](const std::string& t) {
                           return t.starts_with("QUILPEN - TUTORIAL: page 2 of 2, pen 3 of 4, ");
                         }),
            titles.end());
}

TEST_F(PlotLineTest, WithoutADryRunTheTitleHasNoShare) {
  // The data disk out when the plot starts: the dry run fails quietly, the real plot asks for
  // the disk and goes on.
  fake.input.key("1").keys({key::enter, key::enter, " "});
  fake.input.then([&] { fake.take_out_diskette('B'); }).key("1");
  fake.input.wait_seconds(1).then([&] { fake.put_back_diskette('B'); }).key(" ");
  fake.input.wait_seconds(1).key(key::f1);
  EXPECT_EQ(run(with_model('1', "CIRCUIT").text()), "waiting");
  const std::vector<std::string>& titles = fake.title.titles;
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles.front(), "QUILPEN - CIRCUIT: page 1 of 1, pen 1 of 1");
  EXPECT_EQ(titles.back(), "QUILPEN");
}

}  // namespace
}  // namespace quillet::plotter::testing
