// Tests of the golden helpers: the diff a failing golden shows, updating, the plot and screen
// texts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <string>

#include "platform/fake/fake_host.h"
#include "tests/support/golden.h"
#include "tests/support/screen_golden.h"

namespace quillet::golden {
namespace {

// Checks the texts that golden tests compare: the line diff, the file comparison, and the readable
// forms of plots and screens. The diff tests edit numbered lines, so expected hunks can be worked
// out by counting. The file test is one sequence in which a step relies on the file written
// earlier and on UPDATE_GOLDEN, which belongs to the whole process. The plot and screen tests
// check that the readable form loses nothing: streams convert there and back, and no two character
// codes look alike.
std::string numbered_lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(LineDiff, ShowsEachChangeWithItsContextAndLineNumbers) {
  const std::string golden = numbered_lines(1, 20);
  std::string now = golden;
  // The newline in the search text pins the match to the whole line end, and the length 7 counts
  // it, so the line is replaced together with its end.
  now.replace(now.find("line 4\n"), 7, "line four\n");  // changed
  now.replace(now.find("line 15\n"), 8, "");            // removed
  now += "line 21\n";                                   // added at the end
  EXPECT_EQ(line_diff(golden, golden), "");
  EXPECT_EQ(line_diff(golden, now),
            "@@ golden line 2, now line 2 @@\n"
            " line 2\n line 3\n-line 4\n+line four\n line 5\n line 6\n"
            "@@ golden line 13, now line 13 @@\n"
            " line 13\n line 14\n-line 15\n line 16\n line 17\n"
            "@@ golden line 19, now line 18 @@\n"
            " line 19\n line 20\n+line 21\n");
}

TEST(LineDiff, NearbyChangesShareAHunkAndLongDiffsAreCut) {
  const std::string golden = numbered_lines(1, 10);
  std::string now = golden;
  now.replace(now.find("line 3\n"), 7, "three\n");
  now.replace(now.find("line 6\n"), 7, "six\n");
  EXPECT_EQ(line_diff(golden, now),
            "@@ golden line 1, now line 1 @@\n"
            " line 1\n line 2\n-line 3\n+three\n line 4\n line 5\n-line 6\n+six\n line 7\n"
            " line 8\n");

  // Nothing matches here, so the diff has 100 removed and 100 added lines. With a limit of 10 that
  // leaves 190; the hunk header is not counted.
  const std::string cut = line_diff(numbered_lines(1, 100), numbered_lines(101, 200), 10);
  EXPECT_EQ(cut.substr(0, cut.find('\n')), "@@ golden line 1, now line 1 @@");
  EXPECT_NE(cut.find("... and 190 more lines of the diff\n"), std::string::npos) << cut;
  EXPECT_EQ(line_diff("a\nb", "a\nb\n"),
            "(the lines are the same; the texts differ in their last line end)\n");
}

class GoldenFile : public ::testing::Test {
 protected:
  // The test ends with the variable set to "0"; clearing it here, even after a failure, keeps it
  // from leaking into later tests in the same process.
  void TearDown() override { unsetenv("UPDATE_GOLDEN"); }
  platform::TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order. The test never creates the "golden" folder itself, so the update has to.
  std::filesystem::path path = dir.path() / "golden" / "shown.txt";
};

TEST_F(GoldenFile, MissingOrDifferentFailsAndAnUpdateWritesIt) {
  // The variable may be inherited from the shell that runs the tests; the missing file would then
  // be written instead of reported.
  unsetenv("UPDATE_GOLDEN");
  const ::testing::AssertionResult missing = matches_file(path, "what it shows\nA\n");
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("is missing"), std::string::npos);

  setenv("UPDATE_GOLDEN", "1", 1);
  EXPECT_TRUE(matches_file(path, "what it shows\nA\n"));
  unsetenv("UPDATE_GOLDEN");
  EXPECT_TRUE(matches_file(path, "what it shows\nA\n"));
  const ::testing::AssertionResult differs = matches_file(path, "what it shows\nB\n");
  EXPECT_FALSE(differs);
  EXPECT_NE(std::string(differs.message()).find("-A\n+B\n"), std::string::npos)
      << differs.message();

  // Only "1" updates.
  setenv("UPDATE_GOLDEN", "0", 1);
  // The file still holds "A", so passing "B" fails unless this call wrongly updates.
  EXPECT_FALSE(matches_file(path, "what it shows\nB\n"));
}

TEST(PlotText, OnePlotterLinePerLineAndBackByteForByte) {
  const struct {
    const char* stream;
    const char* text;
  } cases[] = {
      {"IN;\rSP1;\r", "shows\nIN;\nSP1;\n"},
      {"LBHOUSE\x03\r\rPU;\r", "shows\nLBHOUSE\x03\n\nPU;\n"},
      {"", "shows\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plot_text("shows", c.stream), c.text);
    // Carriage returns become line ends and back, so an empty line must survive as a lone carriage
    // return.
    EXPECT_EQ(plot_stream(c.text), c.stream);
  }
  // Without a line end there is no complete description line, which is told apart from the empty
  // stream of the last case above.
  EXPECT_EQ(plot_stream("no description line"), std::nullopt);
}

TEST(ScreenText, EveryCodeReadsDifferently) {
  std::set<std::string> seen;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const std::string shown = screen_character(static_cast<std::uint8_t>(code));
    // insert reports false in second when the text is already in the set, so a clash is reported
    // at the later of the two codes.
    EXPECT_TRUE(seen.insert(shown).second) << code << " reads like another code: " << shown;
    if (code != ' ') {
      EXPECT_NE(shown, " ") << code;
    }
  }
}

TEST(ScreenText, RowsCursorAndColourRuns) {
  platform::TextScreen screen;
  screen.locate(2, 1);
  screen.print("A");
  // 23 is 16 + 7: the 16 turns on blinking and the 7 is the foreground, hence "7/1 blink" below.
  screen.set_colours(23, 1);  // white blinking on blue
  screen.print("BC");
  screen.set_colours(14, 0);
  screen.locate(25, 79);
  screen.print("Z");
  // Moves the cursor away from the last printed character, so the reported position comes from
  // this call and not from printing.
  screen.locate(3, 5);
  screen.show_cursor(true);

  const std::string text = screen_text(screen);
  const std::string blank_row = "|" + std::string(80, ' ') + "|\n";
  EXPECT_EQ(
      text.substr(0, text.find(" 3 |")),
      "   |         1         2         3         4         5         6         7         8|\n"
      "   |12345678901234567890123456789012345678901234567890123456789012345678901234567890|\n"
      " 1 " +
          blank_row + " 2 |ABC" + std::string(77, ' ') + "|\n");
  // "Z" in column 79 has 78 blanks before it and one after, which fills the 80 columns.
  EXPECT_NE(text.find("25 |" + std::string(78, ' ') + "Z |\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.find("cursor:")),
            "cursor: row 3, column 5, shown\n"
            "colours (foreground/background; rows not listed are 7/0 throughout):\n"
            " 2: 1-1 7/0, 2-3 7/1 blink, 4-80 7/0\n"
            "25: 1-78 7/0, 79-79 14/0, 80-80 7/0\n");
}

}  // namespace
}  // namespace quillet::golden
