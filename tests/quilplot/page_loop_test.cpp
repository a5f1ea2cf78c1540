// The page loop: loads, colour passes, skipped pages, missing rows, pens and plot control keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"
#include "plotter/places.h"

namespace quillet::plotter::testing {
namespace {

using Pages = std::vector<std::pair<int, int>>;

class PageLoopTest : public EngineFixture {
 protected:
  // A page row file: header (or none) and one string per screen, start point x = 10 x screen
  // + row, so the stream shows which screen of which row was plotted.
  void write_row(int row, const std::string& header = "CH1400000") {
    std::vector<std::string> strings;
    for (int screen = 1; screen <= 4; ++screen) {
      const int x = 10 * screen + row;
      strings.push_back("0001A" + std::to_string(screen) + "0" + std::to_string(x) +
                        "050000C1S004A0R1");
    }
    std::string bytes;
    if (!header.empty()) bytes += record(header);
    bytes += joined(strings);
    write_file(b("TEST.P0" + std::to_string(row)), bytes);
  }
  int count_of(const std::string& event) const {
    return static_cast<int>(std::count(console_.events.begin(), console_.events.end(), event));
  }
  static int count_lines(const std::string& bytes, const std::string& line) {
    const std::vector<std::string> lines = lines_of(bytes);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // The start points (user v = screen x) of the strings plotted, in order.
  static std::vector<int> plotted_x(const std::string& bytes) {
    std::vector<int> xs;
    for (const std::string& l : lines_of(bytes)) {
      if (l.rfind("PA  50 ,", 0) == 0) xs.push_back(std::stoi(l.substr(8)));
    }
    return xs;
  }
};

TEST_F(PageLoopTest, FourScreensFromPageThreeTakeEveryPageFromTheFirstRowFile) {
  write_row(1);
  const std::string bytes = plot(format_four, 3);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_EQ(console_.pages, (Pages{{3, 4}, {4, 4}, {5, 4}, {6, 4}}));
  EXPECT_EQ(count_of("loading"), 1);
  // Pages 5 and 6 take page columns 1 and 2 of the same row file.
  EXPECT_EQ(plotted_x(bytes), (std::vector<int>{31, 41, 11, 21}));
  EXPECT_EQ(lines_of(bytes).back(), "SP;");
}

TEST_F(PageLoopTest, SixScreensLoadTheSecondRowAndLeaveItsSecondPageOut) {
  write_row(1);
  write_row(2);
  const std::string bytes = plot(format_six, 1);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_EQ(count_of("loading"), 2);
  EXPECT_EQ(console_.pages.size(), 7u);
  // Page 6 gets no window and nothing plotted: screens 1 and 3 of row 2 form the third column.
  EXPECT_EQ(plotted_x(bytes), (std::vector<int>{11, 21, 31, 41, 12, 32}));
  EXPECT_EQ(count_lines(bytes, "IN;"), 7);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'I') - 7, 6);  // six IP windows
  EXPECT_EQ(count_lines(bytes, "SP;"), 1);
}

TEST_F(PageLoopTest, SixScreensWithoutTheSecondRowEndNormallyAfterTheFirst) {
  write_row(1);
  const std::string bytes = plot(format_six, 1);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_EQ(outcome_.message, "");
  EXPECT_EQ(console_.pages, (Pages{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  EXPECT_EQ(lines_of(bytes).back(), "SP;");
  EXPECT_FALSE(std::filesystem::exists(b("TEST.P02")));  // nothing created
}

TEST_F(PageLoopTest, EightScreensFromPageTwoWithoutTheSecondRowAreAbandoned) {
  write_row(1);
  const std::string bytes = plot(format_eight, 2);
  EXPECT_EQ(outcome_.end, PlotEnd::page_row_missing);
  EXPECT_EQ(outcome_.message, "");  // something was plotted
  EXPECT_EQ(console_.pages, (Pages{{2, 4}, {3, 4}, {4, 4}}));
  EXPECT_EQ(count_lines(bytes, "SP;"), 0);
  EXPECT_EQ(console_.events.back(), "blank work area");
}

TEST_F(PageLoopTest, ColourTwoScreenPlotMakesEightPagePlotsAndFinishesOnce) {
  write_row(1, "CM1409010");
  const std::string bytes = plot(format_two, 1);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_EQ(console_.pages,
            (Pages{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(count_lines(bytes, "SP;"), 1);
  for (const char* pen : {"SP  1 ;", "SP  2 ;", "SP  3 ;", "SP  4 ;"}) {
    EXPECT_EQ(count_lines(bytes, pen), 1) << pen;
  }
  // Colour 1 strings are plotted in pass 1 only, on both pages.
  EXPECT_EQ(plotted_x(bytes), (std::vector<int>{11, 21}));
}

TEST_F(PageLoopTest, StartingPageTwelveIsTheFourthColumnOfRowThree) {
  write_row(3);
  const std::string bytes = plot(format_one, 12);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_EQ(state_.page_row_text, "03");
  EXPECT_EQ(state_.page_column, 4);
  EXPECT_EQ(plotted_x(bytes), (std::vector<int>{43}));
}

TEST_F(PageLoopTest, MissingDrawingIsReportedAndNothingIsCreated) {
  const std::string bytes = plot(format_one, 1);
  EXPECT_EQ(outcome_.end, PlotEnd::page_row_missing);
  EXPECT_EQ(outcome_.message, "TEST     - DRAWING IS NOT ON THE DISKETTE IN YOUR DATA DRIVE");
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "B"));
}

TEST_F(PageLoopTest, TextFileAloneIsPlottedAndMarksTheDrawingFound) {
  write_file(b("TEST.T01"), record("01HELLO", 82));
  const std::string bytes = plot(format_one, 1);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_NE(bytes.find("LBHELLO"), std::string::npos);
}

TEST_F(PageLoopTest, EveryPlotLettersItsScreensAgainWhateverTheLastPlotLettered) {
  // A later plot that starts at the column the last one lettered last, in the same drawing or
  // in another, still letters that screen.
  write_row(1);
  write_file(b("TEST.T01"), record("01SCREEN ONE", 82) + record("25SCREEN TWO", 82));
  struct Case {
    int format_code;
    int starting_page;
  };
  const Case plots[] = {{format_two, 1}, {format_one, 2}, {format_one, 2}, {format_four, 2}};
  for (const Case& p : plots) {
    channel_.capture()->bytes.clear();
    const std::string bytes = plot(p.format_code, p.starting_page);
    EXPECT_EQ(outcome_.end, PlotEnd::finished);
    EXPECT_NE(bytes.find("LBSCREEN TWO"), std::string::npos)
        << p.format_code << " from " << p.starting_page;
  }
}

TEST_F(PageLoopTest, PenPromptsFollowTheModelAndThePalette) {
  write_row(1, "CM1409110");  // palette 1
  plot(format_one, 1, 2);
  std::vector<std::string> prompts;
  for (const std::string& e : console_.events) {
    if (e.rfind("pen prompt", 0) == 0) prompts.push_back(e);
  }
  EXPECT_EQ(prompts,
            (std::vector<std::string>{
                "pen prompt 0: INSERT A PEN INTO CARROUSEL SLOT #1 THEN PRESS ANY KEY",
                "pen prompt 1: INSERT A CYAN PEN IN CARROUSEL SLOT #2 THEN PRESS ANY KEY.",
                "pen prompt 2: INSERT A MAGENTA PEN IN CARROUSEL SLOT #3 THEN PRESS ANY KEY.",
                "pen prompt 3: INSERT A WHITE PEN IN CARROUSEL SLOT #4 THEN PRESS ANY KEY."}));
  EXPECT_EQ(pen_prompt(1, 1, 0, false).prompt,
            " PLACE A GREEN PEN IN THE RIGHT PEN HOLDER THEN PRESS ANY KEY.");
  EXPECT_EQ(pen_prompt(2, 1, 0, false).prompt,
            " PLACE A RED PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY. ");
  EXPECT_EQ(pen_prompt(3, 3, 0, false).prompt,
            "PLACE A BROWN PEN IN THE PEN HOLDER THEN PRESS ANY KEY.");
  EXPECT_EQ(pen_prompt(4, 3, 0, true).prompt,
            " INSERT A PEN INTO THE PEN HOLDER THEN PRESS ANY KEY");
  EXPECT_EQ(pen_prompt(4, 3, 0, true).title, "SINGLE COLOR HIGH RESOLUTION PLOT");
}

TEST_F(PageLoopTest, SingleColourPenWaitLiftsThePenAndSelectsPenOneAfterTheKey) {
  write_row(1);
  const std::vector<std::string> lines = lines_of(plot(format_one, 1, 3));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], ";:EC1 ET0D ");
  EXPECT_EQ(lines[1], "U ");
  EXPECT_EQ(lines[2], "P  1  ");
  EXPECT_EQ(console_.pens_asked, 1);
}

TEST_F(PageLoopTest, FunctionKeysSwitchAutomaticSelectionAndSpeed) {
  write_row(1, "CM1409010");
  // F1 at the first pen wait: no more prompts on the message line, no waits.
  console_.keys_at_poll[1] = platform::key::f1;
  console_.keys_at_poll[2] = platform::key::f3;
  console_.keys_at_poll[3] = platform::key::f3;
  const std::string bytes = plot(format_one, 1);
  EXPECT_EQ(console_.pens_asked, 0);
  EXPECT_EQ(count_of("auto on"), 1);
  EXPECT_EQ(count_of("pen prompt 1:"), 1);
  // Every pen blanks the message line first, also the passes that show no prompt on it, so
  // nothing of the last pass stays there.
  int prompts = 0;
  for (std::size_t i = 0; i < console_.events.size(); ++i) {
    if (console_.events[i].rfind("pen prompt", 0) != 0) continue;
    ++prompts;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(console_.events[i - 1], "blank message line") << console_.events[i];
  }
  EXPECT_EQ(prompts, 4);
  EXPECT_EQ(count_of("slow"), 1);
  EXPECT_EQ(count_of("fast"), 1);
  const std::size_t slow = bytes.find("VS10;\r");
  ASSERT_NE(slow, std::string::npos);
  EXPECT_NE(bytes.find("VS;\r", slow), std::string::npos);
}

TEST_F(PageLoopTest, F2InTheSecondPassSkipsToTheThirdPenFromTheStartingPage) {
  write_row(1, "CM1409010");
  console_.key_source = [this, done = false]() mutable -> platform::KeyText {
    if (!done && state_.colour_pass == 1 && !console_.pages.empty() &&
        console_.pages.back() == std::pair<int, int>{2, 1}) {
      done = true;
      return platform::key::f2;
    }
    return "";
  };
  const std::string bytes = plot(format_two, 1);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_EQ(console_.pages,
            (Pages{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(count_lines(bytes, "SP  3 ;"), 1);
  EXPECT_EQ(count_lines(bytes, "SP;"), 1);
}

TEST_F(PageLoopTest, F2AndEscOnTheLastPenAbandonThePlot) {
  struct Case {
    platform::KeyText key;
    int finishing;  // "SP;" lines sent
  };
  const Case cases[] = {{platform::key::f2, 0}, {platform::key::esc, 1}};
  for (const Case& c : cases) {
    console_ = RecordingConsole{};
    channel_.capture()->bytes.clear();
    write_row(1);
    console_.keys_at_poll[5] = c.key;
    bool to_start_plot = false;
    try {
      plot(format_one, 1);
    } catch (const ContinueAt<Place>& jump) {
      to_start_plot = jump.place == Place::start_plot;
    }
    EXPECT_TRUE(to_start_plot);
    EXPECT_EQ(count_lines(channel_.bytes(), "SP;"), c.finishing);
  }
}

TEST_F(PageLoopTest, TouchOnTheEscRowCancelsLikeEsc) {
  write_row(1);
  console_.touches_at_poll[4] = platform::Touch{14, 20};
  EXPECT_THROW(plot(format_one, 1), ContinueAt<Place>);
  EXPECT_EQ(lines_of(channel_.bytes()).back(), "SP;");
}

TEST_F(PageLoopTest, RowFilesOfMixedResolutionDoNotLoopForEver) {
  // Row 1 high resolution, row 2 medium: the second row's pen must not send the plot back to
  // its starting page.
  write_row(1);
  write_row(2, "CM1409010");
  plot(format_six, 2);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_LE(console_.pages.size(), 7u);
}

TEST_F(PageLoopTest, PlottingInProgressOnEveryFourthPageFromTheStart) {
  write_row(1);
  write_row(2);
  plot(format_eight, 1);
  EXPECT_EQ(count_of("in progress"), 2);
  console_ = RecordingConsole{};
  plot(format_two, 1);
  EXPECT_EQ(count_of("in progress"), 1);
}

TEST_F(PageLoopTest, SingleColourPlotFromAMidRowPageAsksForThePenAgainAtTheNextRow) {
  // Eight screens from page 2: the second row is loaded before its first page is placed, so
  // the second-row flag is still 0 and the plot control screen and pen prompt come again;
  // the third row (page 9) is loaded after it was set and asks for nothing.
  write_row(1);
  write_row(2);
  write_row(3);
  const std::string bytes = plot(format_eight, 2);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  EXPECT_EQ(count_of("plot keys"), 2);
  EXPECT_EQ(count_lines(bytes, "SP  1 ;"), 2);
  EXPECT_EQ(console_.pages.size(), 8u);
}

TEST_F(PageLoopTest, MediumResolutionRotatedExtentsAreExchanged) {
  write_row(1, "CM1409010");
  const std::string bytes = plot(format_one_rotated, 1);
  EXPECT_EQ(count_lines(bytes, "SC 0, 239 ,0, 191 "), 4);  // one page, four passes
}

}  // namespace
}  // namespace quillet::plotter::testing
