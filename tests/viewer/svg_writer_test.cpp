// The SVG picture: sheet and flip, pens, dots, lettering laid upright in every direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/viewer/xml_check.h"
#include "viewer/viewer.h"

namespace quillet::viewer {
namespace {

using testing::XmlCheck;

Plot empty_plot(Dialect dialect, Paper paper) {
  Plot plot;
  plot.dialect = dialect;
  plot.paper = paper;
  plot.layout = sheet_layout(dialect, paper);
  return plot;
}

TEST(SvgWriter, SheetSizeAndViewBoxPerDialectAndPaper) {
  struct Case {
    Dialect dialect;
    Paper paper;
    const char* size;
  };
  const Case cases[] = {
      {Dialect::hpgl, Paper::a, "width=\"11in\" height=\"8.5in\""},
      {Dialect::hpgl, Paper::b, "width=\"17in\" height=\"11in\""},
      {Dialect::dmpl, Paper::a, "width=\"11in\" height=\"8.5in\""},
      {Dialect::dmpl, Paper::b, "width=\"17in\" height=\"11in\""},
  };
  for (const Case& c : cases) {
    const Plot plot = empty_plot(c.dialect, c.paper);
    const std::string svg = write_svg(plot, {});
    const std::string what =
        std::string(dialect_name(c.dialect)) + (c.paper == Paper::a ? " A" : " B");
    EXPECT_EQ(XmlCheck::check(svg), "") << what;
    EXPECT_NE(svg.find(c.size), std::string::npos) << what;
    // The view shows the sheet with y flipped: its top edge (y high) at the top of the view.
    const Rect& s = plot.layout.sheet;
    char view_box[128];
    std::snprintf(view_box, sizeof view_box, "viewBox=\"%g %g %g %g\"", s.x_low, -s.y_high,
                  s.x_high - s.x_low, s.y_high - s.y_low);
    EXPECT_NE(svg.find(view_box), std::string::npos) << what << "\n" << svg;
    EXPECT_NE(svg.find("<g transform=\"scale(1,-1)\">"), std::string::npos) << what;
    EXPECT_NE(svg.find("class=\"sheet\""), std::string::npos) << what;
    // The pen's reach lies inside the sheet.
    EXPECT_LT(s.x_low, plot.layout.limits.x_low) << what;
    EXPECT_GT(s.y_high, plot.layout.limits.y_high) << what;
  }
}

TEST(SvgWriter, StrokesInPlotterUnitsWithPenColours) {
  Plot plot = empty_plot(Dialect::hpgl, Paper::a);
  plot.strokes.push_back({1, {{100, 200}, {300.25, 400}, {500, 600}}});
  plot.strokes.push_back({2, {{700, 800}}});
  plot.strokes.push_back({3, {{10, 20}, {30, 40}}});
  std::string svg = write_svg(plot, {});
  EXPECT_EQ(XmlCheck::check(svg), "");
  EXPECT_NE(svg.find("<path stroke=\"black\" d=\"M100 200L300.25 400 500 600\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<circle cx=\"700\" cy=\"800\""), std::string::npos) << "a dot";
  EXPECT_NE(svg.find("fill=\"red\""), std::string::npos) << "pen 2 is red by default";
  EXPECT_NE(svg.find("<path stroke=\"green\""), std::string::npos);

  // A pen list of two colours is used round: pen 3 takes the first again.
  svg = write_svg(plot, {"navy", "rgb(0,160,0)"});
  EXPECT_NE(svg.find("<path stroke=\"navy\" d=\"M100"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"rgb(0,160,0)\""), std::string::npos);
  EXPECT_NE(svg.find("<path stroke=\"navy\" d=\"M10 20"), std::string::npos);
  // Colours reaching write_svg directly are escaped all the same.
  EXPECT_EQ(XmlCheck::check(write_svg(plot, {"\"><script>"})), "");
}

// The lettering matrix must lay the baseline along the run direction on the sheet and the
// letters' tops to its left (as seen along the run): never mirrored, whatever the direction.
// The six matrix numbers, the font size and the text length of the first lettering in svg
// (empty when there is none).
std::vector<double> lettering_numbers(const std::string& svg) {
  std::smatch m;
  const std::regex matrix(R"(matrix\((\S+) (\S+) (\S+) (\S+) (\S+) (\S+)\)\")"
                          R"( font-size=\"(\S+)\" textLength=\"(\S+)\")");
  if (!std::regex_search(svg, m, matrix)) return {};
  std::vector<double> v;
  for (int k = 1; k <= 8; ++k) v.push_back(std::strtod(m[k].str().c_str(), nullptr));
  return v;
}

TEST(SvgWriter, LetteringStandsUprightInEveryDirection) {
  const Point runs[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0.6, 0.8}};
  for (const Point run : runs) {
    Plot plot = empty_plot(Dialect::hpgl, Paper::a);
    Label label;
    label.origin = {1000, 2000};
    label.run = run;
    label.height = 146;
    label.width = 100;
    label.advance = 150;
    label.text = "ABC";
    label.length = 3;
    plot.labels.push_back(label);
    const std::string svg = write_svg(plot, {});
    EXPECT_EQ(XmlCheck::check(svg), "");
    const std::vector<double> v = lettering_numbers(svg);
    ASSERT_EQ(v.size(), 8u) << svg;
    // Text space: x along the baseline, y down the letters. Into plotter units:
    const Point baseline{v[0], v[1]};
    const Point letter_top{-v[2], -v[3]};  // the image of (0, -1)
    EXPECT_NEAR(baseline.x, run.x, 1e-6);
    EXPECT_NEAR(baseline.y, run.y, 1e-6);
    EXPECT_NEAR(letter_top.x, -run.y, 1e-6) << "tops to the left of the run";
    EXPECT_NEAR(letter_top.y, run.x, 1e-6);
    EXPECT_NEAR(v[4], 1000, 1e-9);
    EXPECT_NEAR(v[5], 2000, 1e-9);
    EXPECT_NEAR(v[6], 200, 1e-9) << "capitals 146 units high";
    EXPECT_NEAR(v[7], 2 * 150 + 100, 1e-9) << "two advances and one character";
  }
}

// Negative sizes mirror the lettering as the plotter does: a negative width runs the text back
// along its direction, a negative height turns the letters over the baseline.
TEST(SvgWriter, NegativeSizesMirrorTheLettering) {
  struct Case {
    double width, height;
    Point baseline, letter_top;  // images of text-space (1, 0) and (0, -1)
  };
  const Case cases[] = {
      {100, 146, {0, 1}, {-1, 0}},
      {-100, 146, {0, -1}, {-1, 0}},
      {100, -146, {0, 1}, {1, 0}},
      {-100, -146, {0, -1}, {1, 0}},
  };
  for (const Case& c : cases) {
    Plot plot = empty_plot(Dialect::hpgl, Paper::a);
    Label label;
    label.origin = {1000, 2000};
    label.run = {0, 1};
    label.width = c.width;
    label.height = c.height;
    label.advance = 1.5 * c.width;
    label.text = "AB";
    label.length = 2;
    plot.labels.push_back(label);
    const std::string svg = write_svg(plot, {});
    EXPECT_EQ(XmlCheck::check(svg), "");
    const std::vector<double> v = lettering_numbers(svg);
    ASSERT_EQ(v.size(), 8u) << svg;
    EXPECT_NEAR(v[0], c.baseline.x, 1e-6) << c.width << " " << c.height;
    EXPECT_NEAR(v[1], c.baseline.y, 1e-6) << c.width << " " << c.height;
    EXPECT_NEAR(-v[2], c.letter_top.x, 1e-6) << c.width << " " << c.height;
    EXPECT_NEAR(-v[3], c.letter_top.y, 1e-6) << c.width << " " << c.height;
    EXPECT_NEAR(v[6], 200, 1e-9) << "the font size is the size's magnitude";
    EXPECT_NEAR(v[7], 150 + 100, 1e-9) << "one advance and one character";
  }
}

// Text lines come padded with blanks; the picture letters what shows, at the same pitch.
TEST(SvgWriter, TrailingBlanksAreLeftOutOfTheLettering) {
  Plot plot = empty_plot(Dialect::dmpl, Paper::a);
  Label label;
  label.height = 73;
  label.width = 60;
  label.advance = 90;
  label.text = " A  B   ";
  label.length = 8;
  plot.labels.push_back(label);
  label.text = "    ";
  label.length = 4;
  plot.labels.push_back(label);
  const std::string svg = write_svg(plot, {});
  EXPECT_NE(svg.find("font-size=\"100\" textLength=\"420\" lengthAdjust=\"spacingAndGlyphs\""
                     " fill=\"black\"> A  B</text>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.find("<text", svg.find("<text") + 1), std::string::npos) << "blanks only: none";
}

TEST(SvgWriter, DialectDetectionAndPenLists) {
  const std::pair<const char*, Dialect> streams[] = {
      {";:EC1 ET0D \r", Dialect::dmpl},
      {"  \r\n;:A 1,1", Dialect::dmpl},
      {"IN;\rSP 1;", Dialect::hpgl},
      {"PA 1,1;", Dialect::hpgl},
      {"@ W 0,0,1,1,0,0,9,9 ", Dialect::dmpl},
      {"", Dialect::hpgl},
      {"\x01\x02", Dialect::hpgl},
  };
  for (const auto& [stream, dialect] : streams) {
    EXPECT_EQ(detect_dialect(stream), dialect) << stream;
  }

  EXPECT_EQ(parse_pen_list("black,red"), (std::vector<std::string>{"black", "red"}));
  EXPECT_EQ(parse_pen_list(" #ff0000 , rgb(0, 128, 0),blue"),
            (std::vector<std::string>{"#ff0000", "rgb(0, 128, 0)", "blue"}));
  for (const char* bad :
       {"", "red,", ",red", "red,,blue", "red\"", "url(x'y)", "rgb(1,2", "red)", "<b>", "red;x"}) {
    EXPECT_FALSE(parse_pen_list(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace quillet::viewer
