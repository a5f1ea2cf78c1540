// Text lines of a page: which pass letters them, which lines count, width and repetition.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"

namespace quillet::plotter::testing {
namespace {

// Each call of letter() is a fresh page on an engine and channel that live through the whole test,
// so lines set earlier stay in place.
class TextTest : public EngineFixture {
 protected:
  std::string letter(int pass, int kind = 2, int extent_selector = 0, int column = 1) {
    state_.layout.extent_selector = static_cast<std::int16_t>(extent_selector);
    begin_page(1, kind, 7, pass);
    state_.page_column = static_cast<std::int16_t>(column);
    // Clears the record of the last screen lettered; without this a second letter() for the same
    // screen could return nothing.
    state_.text_block_marker = 0;
    const std::size_t before = channel_.bytes().size();
    engine_.plot_page_text_lines();
    // The channel keeps the bytes of earlier calls, so only what this call added is returned.
    return channel_.bytes().substr(before);
  }
  void set_line(int index, std::string text) {
    engine_.text_lines().lines[static_cast<std::size_t>(index)] = std::move(text);
    // The count stays 1 even for index 48, so it is no upper bound on the index.
    engine_.text_lines().count = 1;
  }
};

TEST_F(TextTest, OnlyTheTextPenAndTheSinglePenLetter) {
  set_line(1, "HELLO");
  EXPECT_NE(letter(0, 1).find("LBHELLO"), std::string::npos);
  EXPECT_NE(letter(4, 2).find("LBHELLO"), std::string::npos);
  for (const int pass : {1, 2, 3}) EXPECT_EQ(letter(pass, 1), "") << pass;
}

TEST_F(TextTest, LinesAreCutToTheDrawingsWidthAndBlankLinesOnlyMarkTheDrawing) {
  set_line(2, std::string(60, ' ') + "BEYOND THE FRAME");
  EXPECT_EQ(letter(4, 2, 0), "");  // blank in the 60 columns that are plotted
  EXPECT_TRUE(state_.something_plotted);
  // The 16 characters stand in columns 61 to 76, inside 80.
  const std::string full = letter(4, 2, 1);  // 80 columns at full screen
  EXPECT_NE(full.find("BEYOND"), std::string::npos);
  set_line(2, std::string(100, 'W'));
  const std::string cut = letter(0, 1, 0);
  EXPECT_NE(cut.find("LB" + std::string(30, 'W') + "\x03"), std::string::npos);
}

TEST_F(TextTest, RowsOfTheScreenAndTheBlockMarker) {
  set_line(25, "SECOND SCREEN ROW 1");
  set_line(48, "SECOND SCREEN ROW 24");
  const std::vector<std::string> lines = lines_of(letter(4, 2, 0, 2));
  EXPECT_EQ(lines.front(), "PUPA 7  0 ");
  // Row 24 of the screen: 7 + 23 * 8 = 191.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PUPA 191  0 "), lines.end());
  // The same screen is not lettered twice in one load.
  const std::size_t before = channel_.bytes().size();
  // Called directly, since letter() would reset the marker.
  engine_.plot_page_text_lines();
  EXPECT_EQ(channel_.bytes().size(), before);
  // The marker holds the screen's first line: column 2 starts at 24 + 1.
  EXPECT_EQ(state_.text_block_marker, 25);
}

}  // namespace
}  // namespace quillet::plotter::testing
