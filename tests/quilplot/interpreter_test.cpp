// The drawing command interpreter: commands, pen choice, scale, quarter turns, circles, glyphs.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "plotter/places.h"

namespace quillet::plotter::testing {
namespace {

using Lines = std::vector<std::string>;

class InterpreterTest : public EngineFixture {};

TEST_F(InterpreterTest, FirstMoveIsAbsoluteThenRelativeStepsExchangeAxes) {
  begin_page();
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0U10R10"})),
            (Lines{"PU;", "PA  50 , 100 ;", "PD;", "PR -10 , 0 ;", "PD;", "PR  0 , 10 ;"}));
}

TEST_F(InterpreterTest, BlankPrefixLiftsThePenForBothHalvesOfAMoveOnly) {
  begin_page();
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0BM+4,-4R1"})),
            (Lines{"PU;", "PA  50 , 100 ;", "PU;", "PU;", "PR -4 , 4 ;", "PD;", "PR  0 , 1 ;"}));
}

TEST_F(InterpreterTest, SignsCarryOverInsideAMoveAndOtherCommandsIgnoreThem) {
  begin_page();
  // M-5,3 moves by -5, -3; U-5 moves up like U5.
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0M-5,3U-5"})),
            (Lines{"PU;", "PA  50 , 100 ;", "PD;", "PD;", "PR -3 ,-5 ;", "PD;", "PR -5 , 0 ;"}));
}

TEST_F(InterpreterTest, ScaleOfThePrefixMultipliesMovesAndHalvesRoundToEven) {
  struct Case {
    const char* string;
    const char* move;
  };
  const Case cases[] = {
      {"1100050C1S008A0R10", "PR  0 , 20 ;"},  // double size
      {"1100050C1S002A0R10", "PR  0 , 5 ;"},   // half size
      {"1100050C1S002A0R5", "PR  0 , 2 ;"},    // 2.5 to the even 2
      {"1100050C1S002A0R7", "PR  0 , 4 ;"},    // 3.5 to the even 4
      {"1100050C1S003A0R10", "PR  0 , 8 ;"},   // 7.5 to 8
      {"1100050C1S000A0R10", "PR  0 , 10 ;"},  // scale 000: full size, no division by zero
      {"1100050C1SxyzA0R10", "PR  0 , 10 ;"},  // a scale that is no number: the same
      {"1100050C1S004A0R999999999", "PR  0 , 32767 ;"},  // beyond 16 bits: clamped
      {"1100050C1S004A0UR5", "PR  0 , 0 ;"},             // U without a number moves by 0
  };
  for (const Case& c : cases) {
    begin_page();
    const Lines lines = lines_of(plot_strings({c.string}));
    ASSERT_GE(lines.size(), 4u) << c.string;
    EXPECT_EQ(lines[3], c.move) << c.string;
  }
}

TEST_F(InterpreterTest, QuarterTurnsCorrectForThePixelShapeOfEachResolution) {
  struct Case {
    int kind;
    const char* string;
    const char* move;
  };
  const Case cases[] = {
      {1, "1100050C1S004A1R10", "PR -8 , 0 ;"},   // (0, -10 x 16/19)
      {2, "1100050C1S004A1R10", "PR -4 , 0 ;"},   // (0, -10 x 8/19)
      {1, "1100050C1S004A1D10", "PR  0 , 12 ;"},  // (10 x 1.1875, 0) = 11.875
      {2, "1100050C1S004A1D10", "PR  0 , 24 ;"},  // 23.75
      {1, "1100050C1S004A2R10", "PR  0 ,-10 ;"},
      {1, "1100050C1S004A3R10", "PR  8 , 0 ;"},
      {2, "1100050C1S004A3D10", "PR  0 ,-24 ;"},
      {2, "1100050C1S004A7D10", "PR  0 ,-24 ;"},  // outside 0-3: turned like 3
      {2, "1100050C1S004A0E5", "PR -5 , 5 ;"},
      {2, "1100050C1S004A0F5", "PR  5 , 5 ;"},
      {2, "1100050C1S004A0G5", "PR  5 ,-5 ;"},
      {2, "1100050C1S004A0H5", "PR -5 ,-5 ;"},
      {2, "1100050C1S004A0L5", "PR  0 ,-5 ;"},
  };
  for (const Case& c : cases) {
    begin_page(1, c.kind, 7, c.kind == 1 ? 1 : 4);
    const Lines lines = lines_of(plot_strings({c.string}));
    ASSERT_GE(lines.size(), 4u) << c.string;
    EXPECT_EQ(lines[3], c.move) << c.kind << " " << c.string;
  }
}

TEST_F(InterpreterTest, RotatedFormatsMapPointsFromTheXExtentAndTurnSteps) {
  begin_page(1, 2, format_one_rotated);
  // High resolution framed, rotated: user x extent 479; (0, 0) maps to (479, 0).
  EXPECT_EQ(lines_of(plot_strings({"1000000C1S004A0R10D3"})),
            (Lines{"PU;", "PA  479 , 0 ;", "PD;", "PR -10 , 0 ;", "PD;", "PR  0 , 3 ;"}));
}

TEST_F(InterpreterTest, ColourPassesDrawOnlyTheirColourWithThePenDown) {
  begin_page(1, 1, 7, 2);
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0R10C2S004A0R10", "1100050C1S004A0R10"})),
            (Lines{"PU;", "PA  50 , 100 ;", "PU;", "PR  0 , 10 ;", "PD;", "PR  0 , 10 ;"}));
  // Pass 0 is the text pen: no drawing string at all.
  begin_page(1, 1, 7, 0);
  EXPECT_EQ(plot_strings({"1100050C1S004A0R10"}), "");
}

TEST_F(InterpreterTest, StringsOfOtherScreensAreSkippedAndEarlierScreensMarkTheDrawingFound) {
  begin_page();
  state_.page_column = 2;
  EXPECT_EQ(plot_strings({"1100050C1S004A0R10", "3100050C1S004A0R10"}), "");
  EXPECT_TRUE(state_.something_plotted);
  state_.something_plotted = false;
  // The header text (no screen digit) counts as an earlier screen.
  EXPECT_EQ(plot_strings({"CM1409010"}), "");
  EXPECT_TRUE(state_.something_plotted);
  // An empty string ends the store.
  state_.page_column = 1;
  EXPECT_EQ(plot_strings({"", "1100050C1S004A0R10"}), "");
}

TEST_F(InterpreterTest, FullCircleIsEightyOneStepsWithTheDefaultAspect) {
  begin_page();
  const Lines lines = lines_of(plot_strings({"1100050C1S004A0Z0101000000000000"}));
  // Pen up and at the centre, then the arc: pen up, offset, pen down, steps, pen up.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "PU;");
  EXPECT_EQ(lines[1], "PA  50 , 100 ;");
  EXPECT_EQ(lines[2], "PU;");
  EXPECT_EQ(lines[4], "PD;");
  EXPECT_EQ(lines.back(), "PU;");
  EXPECT_EQ(lines.size() - 6, 81u);
  // The offset at angle 0 sits half a step below the axis: 10 x 5/12 x 3.1415 / 80 = 0.16.
  EXPECT_EQ(lines[3], "PR  0 , 10 ;");
  for (const std::string& l : lines) EXPECT_EQ(l.find('E'), std::string::npos) << l;
}

TEST_F(InterpreterTest, CircleRadiusFollowsThePrefixRightBeforeTheBlock) {
  begin_page();
  // Scale 008 in the prefix before the block doubles the radius: the start offset is 20.
  const Lines scaled = lines_of(plot_strings({"1100050C1S008A0Z0101000000000000"}));
  EXPECT_EQ(scaled[3], "PR  0 , 20 ;");
  // Commands before the circle are drawn first, and the circle starts where they ended
  // (no second absolute move).
  begin_page();
  const Lines before = lines_of(plot_strings({"1100050C1S004A0R10C1S004A0Z0101000000000000"}));
  EXPECT_EQ(before[0], "PU;");
  EXPECT_EQ(before[1], "PA  50 , 100 ;");
  EXPECT_EQ(before[3], "PR  0 , 10 ;");
  EXPECT_EQ(before[4], "PU;");
  EXPECT_EQ(before[5], "PR  0 , 10 ;");
}

TEST_F(InterpreterTest, ArcWithEndNotAboveStartRunsThroughAngleZero) {
  begin_page();
  // From 3 - 2 x 3.1415 up to 1: 55 steps of 3.1415/40.
  const Lines lines = lines_of(plot_strings({"1100050C1S004A0Z02013.001.000000"}));
  EXPECT_EQ(lines.size() - 6, 55u);
  begin_page();
  const Lines forward = lines_of(plot_strings({"1100050C1S004A0Z02011.003.000000"}));
  EXPECT_EQ(forward.size() - 6, 26u);
}

TEST_F(InterpreterTest, GlyphMarkerWithAPrefixOnlyLabelsAtTheStartPoint) {
  begin_page();
  EXPECT_EQ(plot_strings({"1100050C1S004A0X65"}), "PU;PA  50 , 100 ;\rSR 2  3.3 \rDI 0,1LBA\x03\r");
  // In the single-colour pass only colour 1 is lettered; the pen still travels there.
  begin_page();
  EXPECT_EQ(plot_strings({"1100050C2S004A0X65"}), "PU;PA  50 , 100 ;\r");
}

TEST_F(InterpreterTest, GlyphMarkerThatIsAControlCodeIsNotSentRaw) {
  begin_page();
  const std::string bytes = plot_strings({"1100050C1S004A0X03", "1100050C1S004A0X27"});
  // The only ETX bytes are the ones ending the labels; no ESC at all.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x03'), 2);
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
}

TEST_F(InterpreterTest, DmplGlyphsAreStrokesFromTheTableOfTheDrawingsResolution) {
  glyphs_.entries[11] = "R3";  // medium A
  glyphs_.entries[47] = "R7";  // high A
  glyphs_.entries[37] = "D2";  // high 0
  begin_page(3, 2);
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0X65", "1100050C1S004A0X48"})),
            (Lines{"U ", "A  50 , 100  ", "D ", "R  0 , 7  ", "U ", "A  50 , 100  ", "D ",
                   "R  2 , 0  "}));
  begin_page(3, 1, 7, 1);
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0X65"})),
            (Lines{"U ", "A  50 , 100  ", "D ", "R  0 , 3  "}));
  // A code that is neither a digit nor a capital draws no strokes.
  begin_page(3, 2);
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0X97"})), (Lines{"U ", "A  50 , 100  "}));
  // Moves before the marker only place the glyph, as they place the HP-GL label: its strokes
  // start there and the moves are not drawn again (nor counted twice).
  begin_page(3, 2);
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0R4X65"})),
            (Lines{"D ", "U ", "A  50 , 104  ", "D ", "R  0 , 7  "}));
  // A second glyph of the same string is drawn as well, with the prefix still in force, and
  // where the HP-GL label of it would stand: the strokes leave the current point where they
  // found it, as a label does.
  begin_page(3, 2);
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0X65X48"})),
            (Lines{"U ", "A  50 , 100  ", "D ", "R  0 , 7  ", "U ", "A  50 , 100  ", "D ",
                   "R  2 , 0  "}));
}

// The same string puts its glyph at the same place on either plotter.
TEST_F(InterpreterTest, GlyphsLandWhereTheLabelWouldOnBothPlotters) {
  const std::vector<std::string> strings = {"1100050C1S004A0X65", "1100050C1S004A0R4X65",
                                            "1100050C1S008A1U3L2X66"};
  glyphs_.entries[11] = "R3";
  glyphs_.entries[12] = "R3";
  for (const std::string& s : strings) {
    begin_page();
    std::string label_at;
    for (const std::string& line : lines_of(plot_strings({s}))) {
      if (line.rfind("PU;PA ", 0) == 0) label_at = line.substr(6, line.size() - 7);
    }
    begin_page(3, 2);
    std::string strokes_at;
    for (const std::string& line : lines_of(plot_strings({s}))) {
      if (line.rfind("A ", 0) == 0) strokes_at = line.substr(2, line.size() - 3);
    }
    EXPECT_FALSE(label_at.empty()) << s;
    EXPECT_EQ(label_at, strokes_at) << s;
  }
}

TEST_F(InterpreterTest, MovesBeforeAGlyphOnlyPositionIt) {
  begin_page();
  // R10 places the label 10 to the right; a later prefix draws its own commands.
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0R10X66C1S004A0D5"})),
            (Lines{"PD;", "PU;PA  50 , 110 ;", "SR 2  3.3 ", "DI 0,1LBB\x03", "PU;",
                   "PA  50 , 110 ;", "PD;", "PR  5 , 0 ;"}));
}

TEST_F(InterpreterTest, EscDuringACircleStopsAtOnceAfterTheFinishingCommands) {
  begin_page();
  console_.keys_at_poll[20] = platform::key::esc;
  engine_.strings().strings = {"1100050C1S004A0Z0101000000000000", "1100050C1S004A0R10"};
  bool cancelled = false;
  try {
    engine_.plot_page_strings();
  } catch (const ContinueAt<Place>& jump) {
    cancelled = jump.place == Place::start_plot;
  }
  EXPECT_TRUE(cancelled);
  const Lines lines = lines_of(channel_.bytes());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ((Lines{lines.end() - 3, lines.end()}), (Lines{"PU;", "PU;", "SP;"}));
}

TEST_F(InterpreterTest, LettersOutsideTheVocabularySendTheirPenCommandButDoNotMove) {
  struct Case {
    int pass;
    const char* string;
    Lines lines;
  };
  const Case cases[] = {
      // Q reads its number and sends the pen command of the colour; the point stays.
      {4, "1100050C1S004A0Q5R1", {"PU;", "PA  50 , 100 ;", "PD;", "PD;", "PR  0 , 1 ;"}},
      // The blank prefix stays set across it until a move is sent.
      {4,
       "1100050C1S004A0BQ5R1R1",
       {"PU;", "PA  50 , 100 ;", "PU;", "PU;", "PR  0 , 1 ;", "PD;", "PR  0 , 1 ;"}},
      // Another colour than the pass: pen up.
      {2, "1100050C2S004A0C1S004A0Q5", {"PU;", "PA  50 , 100 ;", "PU;"}},
      // Letters and codes above 64 without a number: one pen command each.
      {4, "1100050C1S004A0a[\x80", {"PU;", "PA  50 , 100 ;", "PD;", "PD;", "PD;"}},
  };
  for (const Case& c : cases) {
    begin_page(1, c.pass == 4 ? 2 : 1, 7, c.pass);
    EXPECT_EQ(lines_of(plot_strings({c.string})), c.lines) << c.string;
  }
  // Before a glyph the point it is placed at is not moved either.
  begin_page();
  EXPECT_EQ(lines_of(plot_strings({"1100050C1S004A0Q9X65"})),
            (Lines{"PD;", "PU;PA  50 , 100 ;", "SR 2  3.3 ", "DI 0,1LBA\x03"}));
}

TEST_F(InterpreterTest, CurrentPointStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
  struct Case {
    const char* string;
    const char* label_at;
  };
  const Case cases[] = {
      {"1999999C1S004A0R30000R30000L1X65", "PU;PA  999 , 32766 ;"},
      {"1000000C1S004A0L30000L30000R1X65", "PU;PA  0 ,-32767 ;"},
      {"1000000C1S999A1D30000D30000X65", "PU;PA  0 , 32767 ;"},  // turned and scaled up
  };
  for (const Case& c : cases) {
    begin_page();
    const Lines lines = lines_of(plot_strings({c.string}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.label_at), lines.end()) << c.string;
  }
}

TEST_F(InterpreterTest, DamagedStringsSendNothingUndefined) {
  const char* const strings[] = {
      "1",
      "1100",
      "1100050",
      "1100050C",
      "1100050C1S",
      "1100050Z",
      "1100050C1S004A0Z",
      "1100050C1S004A0Zabc!defghijklmnop",
      "1100050C1S004A0Z999199999999-999",
      "1100050C1S004A0M",
      "1100050C1S004A0M,,,,",
      "1100050C1S004A0X",
      "1100050C1S004A0XX",
      "1100050C1S004A0X9",
      "1100050CCCCCCCCCCCCCXXXXXX",
      "1\xff\x80\001C1S004A0R\x7f",
      "1999999C9S999A9R99999999999999999999999999999999999",
      "1100050C1S004A0R1Q5P3",
  };
  for (const int model : {1, 3}) {
    for (const char* s : strings) {
      begin_page(model);
      const std::string bytes = plot_strings({s});
      for (const std::string& l : lines_of(bytes)) {
        EXPECT_EQ(l.find("<no CR>"), std::string::npos) << s;
        EXPECT_EQ(l.find("E+"), std::string::npos) << s;
        EXPECT_EQ(l.find("E-"), std::string::npos) << s;
        EXPECT_EQ(l.find("NAN"), std::string::npos) << s;
        EXPECT_EQ(l.find("INF"), std::string::npos) << s;
      }
    }
  }
}

}  // namespace
}  // namespace quillet::plotter::testing
