// HP-GL streams as the plotter program writes them, played on the virtual plotter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tests/viewer/pen_lines.h"
#include "viewer/viewer.h"

namespace quillet::viewer {
namespace {

// One screen of a full-screen high-resolution drawing on A paper: user x 0..199 across
// 2516..7784, user y 0..639 across 350..7650.
constexpr std::string_view page =
    "IN;\rSC 0, 199 ,0, 639 \rIP  2516 , 350 , 7784 , 7650 ;\rVS;\rSP  1 ;\r";

Point user(double u, double v) {
  return {2516 + u * (7784.0 - 2516) / 199, 350 + v * (7650.0 - 350) / 639};
}

Plot hpgl(std::string_view stream) { return read_plot(stream, Dialect::hpgl); }

void expect_near(Point actual, Point expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// A real field as the plotter program writes it: sign or blank, up to 7 significant digits,
// no 0 before the point, a trailing blank.
std::string real_field(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", std::fabs(v) < 1e-6 ? 0.0 : std::fabs(v));
  std::string digits = buffer;
  if (digits.starts_with("0.")) digits.erase(0, 1);
  return (v < 0 && digits != "0" ? "-" : " ") + digits + " ";
}

TEST(HpglReader, MoveWithPenUpDrawsNothingAndLeavesThePenThere) {
  const Plot plot = hpgl(std::string(page) + "PU;\rPA  50 , 100 ;\r");
  EXPECT_TRUE(plot.strokes.empty());
  expect_near(plot.last_position, user(50, 100), 1e-6, "pen position");
  EXPECT_EQ(plot.skipped, 0);
}

// Every way the plotter program (or a hand) writes the same line from user (50, 100) to
// (60, 100): spacing, separators, several commands on a line, coordinates after PU/PD.
TEST(HpglReader, OneLineInEverySpellingTheSystemUses) {
  struct Case {
    const char* name;
    const char* stream;
    std::vector<Point> user_points;
  };
  const Case cases[] = {
      {"one command per line",
       "PU;\rPA  50 , 100 ;\rPD;\rPA  60 , 100 ;\rPU;\r",
       {{50, 100}, {60, 100}}},
      {"several on a line", "PU;PA 50,100;PD;PA 60,100;PU;", {{50, 100}, {60, 100}}},
      {"lower case, CR LF", "pu;pa 50,100;\r\npd;pa 60,100;\r\npu;", {{50, 100}, {60, 100}}},
      {"coordinates after PU and PD", "PU 50,100;PD 60,100;PU;", {{50, 100}, {60, 100}}},
      {"fields without comma", "PUPA 50  100 \rPD;PA 60  100 \rPU;", {{50, 100}, {60, 100}}},
      {"no terminators", "PUPA50,100PDPA60,100PU", {{50, 100}, {60, 100}}},
      {"relative integer step", "PU;PA 50,100;PD;PR  10 , 0 ;PU;", {{50, 100}, {60, 100}}},
      {"relative real steps",
       "PU;PA 50,100;PD;PR  5.5 , 0 ;PR  4.5 ,-.25 ;PR .0,.25;PU;",
       {{50, 100}, {55.5, 100}, {60, 99.75}, {60, 100}}},
      {"several pairs in one PA",
       "PU;PA 50,100;PD;PA 55,100,60,100;PU;",
       {{50, 100}, {55, 100}, {60, 100}}},
  };
  for (const Case& c : cases) {
    const Plot plot = hpgl(std::string(page) + c.stream);
    EXPECT_EQ(plot.skipped, 0) << c.name;
    ASSERT_EQ(plot.strokes.size(), 1u) << c.name;
    const Stroke& stroke = plot.strokes[0];
    EXPECT_EQ(stroke.pen, 1) << c.name;
    ASSERT_EQ(stroke.points.size(), c.user_points.size()) << c.name;
    for (std::size_t i = 0; i < stroke.points.size(); ++i) {
      const Point expected = user(c.user_points[i].x, c.user_points[i].y);
      expect_near(stroke.points[i], expected, 1e-6,
                  std::string(c.name) + " point " + std::to_string(i));
    }
  }
}

// The plotter program sends SC before IP: the user range must follow the scaling points that
// come later, and a relative step is in user units of the scaling in force when it comes.
TEST(HpglReader, ScalingFollowsTheScalingPointsSetAfterIt) {
  const Plot plot = hpgl(
      "IN;SP 1;SC 0,100,0,100;IP 1000,1000,2000,2000;PA 0,0;PD;PR 50,50;PU;"
      "IP 1000,1000,3000,3000;PD;PR 50,50;PU;SC;PR 10,0;PD;PR 0,10;PU;");
  ASSERT_EQ(plot.strokes.size(), 3u);
  expect_near(plot.strokes[0].points.front(), {1000, 1000}, 1e-9, "first start");
  expect_near(plot.strokes[0].points.back(), {1500, 1500}, 1e-9, "step under the first IP");
  expect_near(plot.strokes[1].points.back(), {2500, 2500}, 1e-9, "step under the second IP");
  // SC without numbers: plotter units again.
  expect_near(plot.strokes[2].points.front(), {2510, 2500}, 1e-9, "unscaled move");
  expect_near(plot.strokes[2].points.back(), {2510, 2510}, 1e-9, "unscaled step");
}

TEST(HpglReader, InitialisationTurnsScalingOffAndLiftsThePen) {
  const Plot plot = hpgl("IN;SP 1;SC 0,10,0,10;IP 0,0,1000,1000;PD;PA 5,5;IN;PA 5,5;PA 8,8;");
  ASSERT_EQ(plot.strokes.size(), 1u);
  expect_near(plot.strokes[0].points.back(), {500, 500}, 1e-9, "scaled line");
  expect_near(plot.last_position, {8, 8}, 1e-9, "after IN: plotter units, pen up");
}

// The HP-GL arc of the plotter program: 81 relative steps written as real fields, which must
// close the circle and keep its size.
TEST(HpglReader, FullCircleOfEightyOneRelativeStepsCloses) {
  std::string stream(page);
  stream += "PU;\rPA  100 , 320 ;\rPR  0 , 50 ;\rPD;\r";
  const double radius = 50;
  const double pi = std::numbers::pi;
  for (int k = 0; k < 81; ++k) {
    const double a0 = 2 * pi * k / 81;
    const double a1 = 2 * pi * (k + 1) / 81;
    const double sx = radius * (std::cos(a1) - std::cos(a0));
    const double sy = radius * (std::sin(a1) - std::sin(a0));
    stream += "PR" + real_field(-sy) + "," + real_field(-sx) + ";\r";
  }
  stream += "PU;\r";
  const Plot plot = hpgl(stream);
  EXPECT_EQ(plot.skipped, 0);
  ASSERT_EQ(plot.strokes.size(), 1u);
  const std::vector<Point>& points = plot.strokes[0].points;
  ASSERT_EQ(points.size(), 82u);
  expect_near(points.front(), user(100, 370), 1e-9, "start");
  expect_near(points.back(), points.front(), 0.05, "closing point");
  double x_low = 1e9, x_high = -1e9, y_low = 1e9, y_high = -1e9;
  for (const Point& p : points) {
    x_low = std::min(x_low, p.x);
    x_high = std::max(x_high, p.x);
    y_low = std::min(y_low, p.y);
    y_high = std::max(y_high, p.y);
  }
  // 100 user units wide in each axis (chords of 81 steps reach within 0.1 % of the radius).
  EXPECT_NEAR(x_high - x_low, user(100, 0).x - user(0, 0).x, 3);
  EXPECT_NEAR(y_high - y_low, user(0, 100).y - user(0, 0).y, 2);
}

// Text lines and glyph labels in plain and rotated formats: place, size, direction.
TEST(HpglReader, LabelPlaceSizeAndDirection) {
  // The rotated one-screen format of a full-screen drawing: user x 0..639 across 100..10200,
  // user y 0..199 across 350..7650.
  const std::string rotated = "IN;\rSC 0, 639 ,0, 199 \rIP  100 , 350 , 10200 , 7650 ;\rSP  1 ;\r";
  struct Case {
    const char* name;
    std::string stream;
    Point origin;
    Point run;
    double width;
    double height;
    const char* text;
  };
  const Case cases[] = {
      {"text line, plain",
       std::string(page) + "PUPA 7  0 \rSR 1.16,2.25;DI 0,1;LBHELLO\x03\r",
       user(7, 0),
       {0, 1},
       0.0116 * 5268,
       0.0225 * 7300,
       "HELLO"},
      {"glyph label, plain",
       std::string(page) + "PU;PA  100 , 320 ;\rSR 2  2.48 \rDI 0,1LBA\x03\r",
       user(100, 320),
       {0, 1},
       0.02 * 5268,
       0.0248 * 7300,
       "A"},
      {"glyph label turned once, plain",
       std::string(page) + "PU;PA  100 , 320 ;\rSR 2  2.48 \rDI -1,0LBB\x03\r",
       user(100, 320),
       {-1, 0},
       0.02 * 5268,
       0.0248 * 7300,
       "B"},
      {"text line, rotated",
       rotated + "PUPA 639  7 \rSR .838,3.3;DI -1,0;LBAB\x03\r",
       {10200, 350 + 7 * 7300.0 / 199},
       {-1, 0},
       0.00838 * 10100,
       0.033 * 7300,
       "AB"},
      {"glyph label turned once, rotated",
       rotated + "PU;PA  20 , 30 ;\rSR 1.5  4 \rDI 0,-1LB7\x03\r",
       {100 + 20 * 10100.0 / 639, 350 + 30 * 7300.0 / 199},
       {0, -1},
       0.015 * 10100,
       0.04 * 7300,
       "7"},
      {"mirrored glyph label (a negative scale in the drawing)",
       std::string(page) + "PU;PA  100 , 320 ;\rSR-2 -4 \rDI 0,1LBV\x03\r",
       user(100, 320),
       {0, 1},
       -0.02 * 5268,
       -0.04 * 7300,
       "V"},
      {"slanted direction, default size",
       "IN;SP 1;PA 1000,2000;DI 3,4;LBxy\x03",
       {1000, 2000},
       {0.6, 0.8},
       0.187 * 400,
       0.269 * 400,
       "xy"},
  };
  for (const Case& c : cases) {
    const Plot plot = hpgl(c.stream);
    EXPECT_EQ(plot.skipped, 0) << c.name;
    ASSERT_EQ(plot.labels.size(), 1u) << c.name;
    const Label& label = plot.labels[0];
    expect_near(label.origin, c.origin, 1e-6, std::string(c.name) + " origin");
    expect_near(label.run, c.run, 1e-9, std::string(c.name) + " direction");
    EXPECT_NEAR(label.width, c.width, 1e-6) << c.name;
    EXPECT_NEAR(label.advance, 1.5 * c.width, 1e-6) << c.name;
    EXPECT_NEAR(label.height, c.height, 1e-6) << c.name;
    EXPECT_EQ(label.text, c.text) << c.name;
    EXPECT_TRUE(testing::pen_lines(plot).empty()) << c.name << ": lettering draws no pen line";
  }
}

// After a label the pen stands behind its last character; CR goes back to the start of the
// line and LF one line (twice the height) down, across the direction of writing.
TEST(HpglReader, LabelMovesThePenLikeACarriage) {
  const Plot plot = hpgl("IN;SP 2;PA 1000,1000;SR 1,1;LBAB\r\nC\x03PD;PR 0,0;PU;");
  // Default P1/P2 of A paper: 10000 x 7200 units between them.
  const double advance = 1.5 * 100;
  const double line = 2 * 72;
  ASSERT_EQ(plot.labels.size(), 2u);
  EXPECT_EQ(plot.labels[0].text, "AB");
  EXPECT_EQ(plot.labels[0].pen, 2);
  EXPECT_EQ(plot.labels[1].text, "C");
  expect_near(plot.labels[1].origin, {1000, 1000 - line}, 1e-9, "second line");
  const std::vector<Stroke> lines = testing::pen_lines(plot);
  ASSERT_EQ(lines.size(), 1u);
  expect_near(lines[0].points[0], {1000 + advance, 1000 - line}, 1e-9, "after C");
}

TEST(HpglReader, PensPaperAndTheReachOfThePen) {
  // Pen 0 (none chosen yet) draws nothing; SP; puts the pen away again.
  const Plot plot = hpgl(
      "IN;PD;PA 100,100;PU;SP 3;PA 100,100;PD;PA 200,100;PU;SP;PD;PA 300,300;PU;"
      "SP 1;PA -500,500;PD;PA 500,500;PA 500,-500;PU;");
  ASSERT_EQ(plot.strokes.size(), 2u);
  EXPECT_EQ(plot.strokes[0].pen, 3);
  expect_near(plot.strokes[0].points.back(), {200, 100}, 1e-9, "pen 3 line");
  // The line from outside the reach is clipped where it enters and where it leaves.
  EXPECT_EQ(plot.strokes[1].pen, 1);
  ASSERT_EQ(plot.strokes[1].points.size(), 3u);
  expect_near(plot.strokes[1].points[0], {0, 500}, 1e-9, "enters at x = 0");
  expect_near(plot.strokes[1].points[2], {500, 0}, 1e-9, "leaves at y = 0");
  EXPECT_FALSE(plot.notes.empty()) << "drawing without a pen is remarked on";
  EXPECT_EQ(plot.skipped, 0);

  EXPECT_EQ(hpgl("PS 4;IN;").paper, Paper::a);
  EXPECT_EQ(hpgl("PS 0;IN;").paper, Paper::b);
  EXPECT_EQ(hpgl("IN;").paper, Paper::a);
  // B paper reaches further: a line that A clips stays whole.
  const Plot b = hpgl("PS 0;IN;SP 1;PA 10000,5000;PD;PA 15000,5000;PU;");
  ASSERT_EQ(b.strokes.size(), 1u);
  expect_near(b.strokes[0].points.back(), {15000, 5000}, 1e-9, "B paper line end");
  EXPECT_GT(b.layout.sheet.x_high - b.layout.sheet.x_low, 17 * 1016 - 1);
}

}  // namespace
}  // namespace quillet::viewer
