// DM/PL streams as the plotter program writes them, played on the virtual plotter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/pen_lines.h"
#include "viewer/viewer.h"

namespace quillet::viewer {
namespace {

// Plotter start, page set-up and the page window of a one-screen framed drawing on A paper:
// user x 0..191 across 1566..7659, user y 0..479 across 200..6790.
constexpr std::string_view start = ";:EC1 ET0D \r@ ;: \r";
constexpr std::string_view page_window = "W 0,0, 191 , 479 , 1566 , 200 , 7659 , 6790 \r";

std::string page() { return std::string(start) + std::string(page_window) + "V3 \rP  1  \r"; }

Point user(double u, double v) {
  return {1566 + u * (7659.0 - 1566) / 191, 200 + v * (6790.0 - 200) / 479};
}

Plot dmpl(std::string_view stream) { return read_plot(stream, Dialect::dmpl); }

void expect_near(Point actual, Point expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

void expect_stroke(const Stroke& stroke, const std::vector<Point>& user_points,
                   const std::string& what) {
  ASSERT_EQ(stroke.points.size(), user_points.size()) << what;
  for (std::size_t i = 0; i < user_points.size(); ++i) {
    expect_near(stroke.points[i], user(user_points[i].x, user_points[i].y), 1e-6,
                what + " point " + std::to_string(i));
  }
}

TEST(DmplReader, ResetLineLeavesThePenUpAndTheWindowMapsUserUnits) {
  // "ET0D" chooses carriage return to end lettering; its D is no pen-down.
  const Plot plot = dmpl(page() + "A  10 , 20 \rD \rA  20 , 20 \rR  0 , 10 \rU \r@ \r");
  EXPECT_EQ(plot.skipped, 0);
  ASSERT_EQ(plot.strokes.size(), 1u);
  EXPECT_EQ(plot.strokes[0].pen, 1);
  expect_stroke(plot.strokes[0], {{10, 20}, {20, 20}, {20, 30}}, "line");
}

// The DM/PL arc: drawn in a window magnified 50 times, then the normal window again.
TEST(DmplReader, MagnifiedArcWindowAndBack) {
  const Plot plot =
      dmpl(page() +
           "U \rA  10 , 20 \r"
           "W 0,0, 9550 , 23950 , 1566 , 200 , 7659 , 6790 \r"
           "A  500 , 1000 \rR  250 , 0 \rD \rR  100 , 0 \rR  0 , 100 \rR -50 ,-25 \rU \r" +
           std::string(page_window) + "A  10 , 20 \rD \rA  11 , 20 \rU \r");
  EXPECT_EQ(plot.skipped, 0);
  ASSERT_EQ(plot.strokes.size(), 2u);
  expect_stroke(plot.strokes[0], {{15, 20}, {17, 20}, {17, 22}, {16, 21.5}}, "arc");
  expect_stroke(plot.strokes[1], {{10, 20}, {11, 20}}, "line after the arc");
}

// Text lines: their own window (reals allowed), a point, then S(...) and the text to the end of
// the line. Sizes and direction count in user units of that window.
TEST(DmplReader, LetteringPlaceSizeAndDirection) {
  struct Case {
    const char* name;
    std::string stream;
    Point origin;
    Point run;
    double advance;
    double height;
    const char* text;
  };
  const double plain_x = 6093.0 / 9125, plain_y = 6590.0 / 6844;
  const double medium_x = 6093.0 / 4562.5, medium_y = 6590.0 / 3422;
  const double rotated_x = 7129.0 / 6844;
  const Case cases[] = {
      {"plain, high resolution",
       "W  50 , 200 , 9175 , 7044 , 1566 , 200 , 7659 , 6790 \rA  2055 , 200 \r"
       "S(S 33 ,W 19 ,X0,Y1)HELLO\r",
       {1566 + 2005 * plain_x, 200},
       {0, 1},
       19 * 5 * plain_y,
       33 * 5 * plain_x,
       "HELLO"},
      {"plain, medium resolution (halved user range, real numbers)",
       "W  25 , 100 , 4587.5 , 3522 , 1566 , 200 , 7659 , 6790 \rA  384 , 200 \r"
       "S(S 33 ,W 19 ,X0,Y1)AB\r",
       {1566 + 359 * medium_x, 200 + 100 * medium_y},
       {0, 1},
       19 * 5 * medium_y,
       33 * 5 * medium_x,
       "AB"},
      {"rotated",
       "W  50 , 200 , 6894 , 6790 , 1048 , 200 , 8177 , 6790 \rA  6894 , 487 \r"
       "S(S 33 ,W 19 ,X-1,Y0)ROT\r",
       {8177, 487},
       {-1, 0},
       19 * 5 * rotated_x,
       33 * 5,
       "ROT"},
      {"unit window, plotter units",
       "W 0,0,1000,1000,0,0,1000,1000 A 0,0 S(S20,W10,X1,Y0)x y\r",
       {0, 0},
       {1, 0},
       50,
       100,
       "x y"},
  };
  for (const Case& c : cases) {
    // The page window comes back after the text, and a line drawn then is in page units.
    const Plot plot =
        dmpl(page() + c.stream + std::string(page_window) + "A  10 , 20 \rD \rA  11 , 20 \rU \r");
    EXPECT_EQ(plot.skipped, 0) << c.name;
    ASSERT_EQ(plot.labels.size(), 1u) << c.name;
    const Label& label = plot.labels[0];
    expect_near(label.origin, c.origin, 1e-6, std::string(c.name) + " origin");
    expect_near(label.run, c.run, 1e-9, std::string(c.name) + " direction");
    EXPECT_NEAR(label.advance, c.advance, 1e-6) << c.name;
    EXPECT_NEAR(label.height, c.height, 1e-6) << c.name;
    EXPECT_EQ(label.text, c.text) << c.name;
    EXPECT_GT(label.stroke_count, 0u) << c.name << ": the letters are strokes";
    const std::vector<Stroke> lines = testing::pen_lines(plot);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    expect_stroke(lines[0], {{10, 20}, {11, 20}}, std::string(c.name) + ": line after");
  }
}

TEST(DmplReader, LetteringEndsAtTheTerminatorOrALineFeed) {
  const Plot plot = dmpl(
      ";:EC1 ET0D A 100,100 S(S10,W10,X1,Y0)AB\n"
      "A 200,200 ET03 S(S10,W10,X1,Y0)C\rD\x03 D A 300,200 U");
  ASSERT_EQ(plot.labels.size(), 2u);
  EXPECT_EQ(plot.labels[0].text, "AB");
  expect_near(plot.labels[1].origin, {200, 200}, 1e-9, "second lettering");
  EXPECT_EQ(plot.labels[1].text, "CD") << "the carriage return is text under ETX, and dropped";
  const std::vector<Stroke> lines = testing::pen_lines(plot);
  ASSERT_EQ(lines.size(), 1u);
  // The pen stands behind the lettering: two characters of 50 units.
  expect_near(lines[0].points.front(), {300, 200}, 1e-9, "line start");
}

TEST(DmplReader, WindowsPaperUnitsAndCommandMode) {
  // Four numbers: a new user range on the last plotter rectangle.
  Plot plot = dmpl(page() + "W 0,0,100,100 A 50,50 D A 100,100 U");
  ASSERT_EQ(plot.strokes.size(), 1u);
  expect_near(plot.strokes[0].points[0], {(1566 + 7659) / 2.0, (200 + 6790) / 2.0}, 1e-9,
              "middle of the rectangle");
  expect_near(plot.strokes[0].points[1], {7659, 6790}, 1e-9, "corner");

  EXPECT_EQ(dmpl(";:EC1 ").paper, Paper::a);
  EXPECT_EQ(dmpl(";:EC1 EH ").paper, Paper::a);
  plot = dmpl(";:EC1 EF A 15000,100 D A 15000,9000 U");
  EXPECT_EQ(plot.paper, Paper::b);
  ASSERT_EQ(plot.strokes.size(), 1u) << "B paper reaches x 15000";
  EXPECT_EQ(plot.layout.sheet.x_high - plot.layout.sheet.x_low, 17000);

  // EC5: coordinates in 5/1000 inch.
  plot = dmpl(";:EC5 A 100,100 D R 10,0 U");
  ASSERT_EQ(plot.strokes.size(), 1u);
  expect_near(plot.strokes[0].points[1], {550, 500}, 1e-9, "EC5 units");

  // After "@" the plotter ignores everything up to ";:".
  plot = dmpl(";:EC1 A 10,10 @ D A 500,500 ;: P 2 D A 20,10 U");
  EXPECT_EQ(plot.skipped, 1);
  ASSERT_EQ(plot.strokes.size(), 1u);
  EXPECT_EQ(plot.strokes[0].pen, 2);
  expect_near(plot.strokes[0].points[0], {10, 10}, 1e-9, "after command mode resumed");
}

}  // namespace
}  // namespace quillet::viewer
