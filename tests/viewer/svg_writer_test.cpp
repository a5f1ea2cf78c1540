// The SVG picture: sheet and flip, pens, dots, lettering laid upright in every direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/viewer/xml_check.h"
#include "viewer/plot_builder.h"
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

// Lettering is drawn as strokes of the stroke font. "L" is one stroke: top of the stem, foot,
// end of the foot; its three points show where the letter stands, how big, which way up and
// how it leans, in every direction of writing and with mirroring sizes.
TEST(SvgWriter, LettersAreFontStrokesLaidAlongTheirDirection) {
  struct Case {
    Point run;
    double width, height, slant;
  };
  const Case cases[] = {
      {{1, 0}, 80, 120, 0},  {{0, 1}, 80, 120, 0},     {{-1, 0}, 80, 120, 0},
      {{0, -1}, 80, 120, 0}, {{0.6, 0.8}, 80, 120, 0}, {{1, 0}, -80, 120, 0},
      {{1, 0}, 80, -120, 0}, {{0, 1}, -80, -120, 0},   {{1, 0}, 80, 120, 0.5},
  };
  for (const Case& c : cases) {
    PlotBuilder builder(Dialect::hpgl, 1);
    builder.jump_to({5000, 4000});
    builder.letter("L", {c.run, c.height, c.width, 1.5 * c.width, c.slant});
    const Plot plot = std::move(builder).finish();
    const std::string what = std::to_string(c.run.x) + "," + std::to_string(c.run.y) + " w " +
                             std::to_string(c.width) + " h " + std::to_string(c.height);
    ASSERT_EQ(plot.labels.size(), 1u) << what;
    ASSERT_EQ(plot.labels[0].stroke_count, 1u) << what;
    const std::vector<Point>& p = plot.strokes[plot.labels[0].first_stroke].points;
    ASSERT_EQ(p.size(), 3u) << what;
    const Point up{-c.run.y, c.run.x};  // the letters' tops lie to the left of the run
    const Point top{5000 + up.x * c.height + c.run.x * c.height * c.slant,
                    4000 + up.y * c.height + c.run.y * c.height * c.slant};
    EXPECT_NEAR(p[0].x, top.x, 1e-9) << what;
    EXPECT_NEAR(p[0].y, top.y, 1e-9) << what;
    EXPECT_NEAR(p[1].x, 5000, 1e-9) << what;
    EXPECT_NEAR(p[1].y, 4000, 1e-9) << what;
    EXPECT_NEAR(p[2].x, 5000 + c.run.x * c.width, 1e-9) << what;
    EXPECT_NEAR(p[2].y, 4000 + c.run.y * c.width, 1e-9) << what;
    // The pen stands one advance further on.
    EXPECT_NEAR(plot.last_position.x, 5000 + c.run.x * 1.5 * c.width, 1e-9) << what;
  }
}

// In the picture each label is a group of its strokes titled with its text (escaped), so the
// words can be searched for; blanks letter nothing, and a label clipped away leaves no group.
TEST(SvgWriter, LabelsAreTitledGroupsOfStrokes) {
  PlotBuilder builder(Dialect::hpgl, 2);
  builder.jump_to({1000, 1000});
  builder.letter(" A<B  ", {{1, 0}, 120, 80, 120, 0});
  builder.jump_to({-5000, 1000});
  builder.letter("gone", {{1, 0}, 120, 80, 120, 0});
  builder.jump_to({1000, 3000});
  builder.letter("   ", {{1, 0}, 120, 80, 120, 0});
  const Plot plot = std::move(builder).finish();
  ASSERT_EQ(plot.labels.size(), 3u);
  EXPECT_EQ(plot.labels[1].stroke_count, 0u) << "off the sheet";
  EXPECT_EQ(plot.labels[2].stroke_count, 0u) << "blanks";
  const std::string svg = write_svg(plot, {});
  EXPECT_EQ(XmlCheck::check(svg), "");
  const std::size_t group =
      svg.find("<g class=\"label\"><title> A&lt;B  </title>\n<path stroke=\"red\"");
  ASSERT_NE(group, std::string::npos) << svg;
  EXPECT_EQ(svg.find("<g class=\"label\">", group + 1), std::string::npos) << "one group only";
  EXPECT_EQ(svg.find("<text"), std::string::npos) << "no renderer-dependent text";
  // A (2 strokes), < (1), B (2).
  const std::size_t end = svg.find("</g>", group);
  std::size_t paths = 0;
  for (std::size_t at = svg.find("<path", group); at < end; at = svg.find("<path", at + 1)) ++paths;
  EXPECT_EQ(paths, 2u + 1u + 2u);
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
