// Outside input on the virtual plotter: junk is skipped and counted, the picture stays sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>

#include "tests/viewer/pen_lines.h"
#include "tests/viewer/xml_check.h"
#include "viewer/viewer.h"

namespace quillet::viewer {
namespace {

using testing::XmlCheck;

// Every number in the picture is finite and far from overflow.
void expect_bounded_numbers(const std::string& svg, const std::string& what) {
  // Static, so the expression is built once and not again for each picture. It runs over the whole
  // text, so sizes and other attributes are checked along with the coordinates.
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), number); it != std::sregex_iterator();
       ++it) {
    const double v = std::strtod(it->str().c_str(), nullptr);
    // A failed ASSERT returns from this helper only; the calling test goes on with its next
    // stream.
    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1e9) << what << ": " << it->str();
  }
  // The expression matches digits only, so a value printed as "nan" or "inf" would pass the loop
  // unseen and has to be searched for separately.
  EXPECT_EQ(svg.find("nan"), std::string::npos) << what;
  EXPECT_EQ(svg.find("inf"), std::string::npos) << what;
}

TEST(StreamJunk, SkippedItemsAreCountedAndTheRestIsDrawn) {
  struct Case {
    const char* name;
    Dialect dialect;
    std::string stream;
    int skipped;
    // Pen lines only, as pen_lines counts them; the strokes of letters are left out.
    std::size_t strokes;
  };
  // Both openings leave the pen down at 100,100, so a valid move that follows extends one stroke,
  // and a case with no such move still has the dot made by lowering the pen.
  const std::string hp = "IN;SP 1;PA 100,100;PD;";
  const std::string dm = ";:EC1 ET0D A 100,100 D ";
  // One bad item costs one skip and the reader carries on behind it. In "odd coordinate" the pair
  // 200,100 is drawn and the lone 300 is counted. In "truncated numbers" the pairs "1-,2" and
  // ".,3" count one each, giving 2. In "binary junk" the whole run of stray bytes counts once. In
  // "stream cut in a number" the end of the stream simply ends the number, so nothing is skipped.
  const Case cases[] = {
      {"unknown command", Dialect::hpgl, hp + "XY 3,4;PA 200,100;PU;", 1, 1},
      {"huge value", Dialect::hpgl, hp + "PA 999999999999,0;PA 200,100;PU;", 1, 1},
      {"very long digit run", Dialect::hpgl, hp + "PA " + std::string(5000, '9') + ",1;PU;", 1, 1},
      {"truncated numbers", Dialect::hpgl, hp + "PA 1-,2;PA .,3;PA 200,100;PU;", 2, 1},
      {"odd coordinate", Dialect::hpgl, hp + "PA 200,100,300;PU;", 1, 1},
      {"exponent notation", Dialect::hpgl, hp + "PA 1E+05,100;PA 200,100;PU;", 2, 1},
      {"degenerate scaling", Dialect::hpgl, "IN;SC 0,0,0,100;IP 5,5,5,9;SP 1;", 2, 0},
      {"pen and paper out of range", Dialect::hpgl, "IN;SP 300;SP -1;PS 2;DI 0,0;", 4, 0},
      {"binary junk", Dialect::hpgl, hp + "\x01\x02\xff\xfe\x1b.(PA 200,100;PU;", 1, 1},
      {"label without ETX", Dialect::hpgl, hp + "PU;LBno end", 1, 1},
      {"stream cut in a number", Dialect::hpgl, hp + "PA 200,1", 0, 1},
      {"unknown letter", Dialect::dmpl, dm + "Q 5 A 200,100 U", 1, 1},
      {"odd coordinate", Dialect::dmpl, dm + "A 200,100,300 U", 1, 1},
      {"bad window", Dialect::dmpl, dm + "W 1,2,3 W 0,0,0,0,1,1,2,2 A 200,100 U", 2, 1},
      {"bad lettering", Dialect::dmpl, dm + "S(S1,Q2)text\rS(S1,W1\rA 200,100 U", 2, 1},
      {"unknown E command and EC", Dialect::dmpl, dm + "EZ EC7 ET A 200,100 U", 3, 1},
      {"junk bytes", Dialect::dmpl, dm + "\x01\x02\xff! A 200,100 U", 1, 1},
  };
  for (const Case& c : cases) {
    const Plot plot = read_plot(c.stream, c.dialect);
    EXPECT_EQ(plot.skipped, c.skipped) << c.name;
    EXPECT_EQ(testing::pen_lines(plot).size(), c.strokes) << c.name;
    EXPECT_LE(plot.notes.size(), 20u) << c.name;
    // The same stream goes through the full path to the picture, which must report the same count
    // as read_plot and stay well-formed whatever was dropped.
    const Rendering r = render_svg(c.stream, {c.dialect, {}});
    EXPECT_EQ(r.skipped, c.skipped) << c.name;
    EXPECT_EQ(XmlCheck::check(r.svg), "") << c.name;
  }
}

TEST(StreamJunk, LabelTextIsCleanedAndEscaped) {
  // The literal is split after \x01 because a hex escape takes in all hex digits that follow, and
  // the B would become part of it.
  const std::string stream =
      "IN;SP 1;PA 500,500;LBA\x01"
      "B\xff\xc3\xa9<&>\"'\xe2\x82\xac\xed\xa0\x80\xef\xbf\xbe\xc2\x85Z\x03";
  const Plot plot = read_plot(stream, Dialect::hpgl);
  ASSERT_EQ(plot.labels.size(), 1u);
  // Dropped are the control 0x01, the stray 0xff, the encoded surrogate, the non-character U+FFFE
  // and the C1 control U+0085. The markup characters stay as they are in the plot; they are
  // escaped only when the SVG is written.
  EXPECT_EQ(plot.labels[0].text,
            "AB\xc3\xa9<&>\"'\xe2\x82\xac"
            "Z");
  // The length counts characters, not bytes: the kept text has 10 characters in 13 bytes, as the
  // accented letter takes two and the euro sign three.
  EXPECT_EQ(plot.labels[0].length, 10);
  const std::string svg = render_svg(stream).svg;
  EXPECT_NE(svg.find("<title>AB\xc3\xa9&lt;&amp;&gt;&quot;&apos;\xe2\x82\xac"
                     "Z</title>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(XmlCheck::check(svg), "");
}

TEST(StreamJunk, HugeScalingKeepsEveryNumberBounded) {
  // The first stream maps a span of 0.0000001 user units onto 10000 plotter units, so the
  // coordinate 99999999 scales to about 1e19. The others press on the direction, the letter sizes
  // and the window in the same way.
  const std::string streams[] = {
      "IN;SP 1;SC 0,.0000001,0,.0000001;IP 0,0,10000,10000;PA 99999999,99999999;PD;"
      "PA -99999999,-99999999;PR 99999999,0;LBfar\x03SR 99999999,99999999;LBbig\x03",
      "IN;SP 1;PA 5000,5000;DI 99999999,.0000001;SR 0,0;LBflat\x03PD;PR 99999999,99999999;",
      ";:EC5 W 0,0,.0000001,.0000001,0,0,99999999,99999999 A 99999999,99999999 D "
      "A -99999999,5 S(S99999999,W99999999,X1,Y99999999)big\r",
  };
  for (const std::string& stream : streams) {
    const Plot plot = read_plot(stream, Dialect::automatic);
    // The strokes of letters are in this list too, so lettering must keep within the limits just
    // as pen lines do.
    for (const Stroke& s : plot.strokes) {
      for (const Point& p : s.points) {
        EXPECT_TRUE(plot.layout.limits.contains(p)) << p.x << "," << p.y;
      }
    }
    const std::string svg = render_svg(stream).svg;
    EXPECT_EQ(XmlCheck::check(svg), "");
    expect_bounded_numbers(svg, stream);
  }
}

// Random streams with a fixed seed: bytes biased toward the plotters' own vocabulary, and
// plain random bytes. Nothing may crash or hang (the sanitizer build checks for undefined
// behaviour), and the picture must always be well-formed.
TEST(StreamJunk, RandomStreamsAlwaysGiveWellFormedPictures) {
  // The standard fixes the sequence of mt19937 for a given seed, so a failing round can be
  // repeated on any platform.
  std::mt19937 random(20240611);
  // Many entries are fragments, such as "PA" without numbers or "LB" without its end mark, so that
  // chance neighbours supply the arguments, good or bad.
  const std::string vocabulary[] = {"IN;",
                                    "SC 0,199,0,639",
                                    "IP 2516,350,7784,7650;",
                                    "PU;",
                                    "PD;",
                                    "PA",
                                    "PR",
                                    "SP 2;",
                                    "VS10;",
                                    "PS 0;",
                                    "SR 1.2,3;",
                                    "DI 0,1;",
                                    "LB",
                                    "\x03",
                                    ";:",
                                    "EC1",
                                    "ET0D",
                                    "@",
                                    "W ",
                                    "A ",
                                    "R ",
                                    "U ",
                                    "D ",
                                    "P 1 ",
                                    "V3 ",
                                    "EH ",
                                    "EF ",
                                    "S(S33,W19,X0,Y1)",
                                    "\r",
                                    "\n",
                                    ",",
                                    " ",
                                    "-",
                                    ".",
                                    "1",
                                    "99999",
                                    "-12.5",
                                    "<",
                                    "&",
                                    "\xc3",
                                    "\xff"};
  for (int round = 0; round < 600; ++round) {
    std::string stream;
    // From 0 to 59 pieces, so empty streams turn up as well.
    const int pieces = static_cast<int>(random() % 60);
    for (int k = 0; k < pieces; ++k) {
      // About one piece in four is a raw byte, which breaks up commands at odd places.
      if (random() % 4 == 0) {
        stream += static_cast<char>(random() % 256);
      } else {
        stream += vocabulary[random() % std::size(vocabulary)];
      }
    }
    // Each stream is read as both dialects and with detection, so either reader also meets the
    // other's commands.
    for (Dialect dialect : {Dialect::hpgl, Dialect::dmpl, Dialect::automatic}) {
      const Rendering r = render_svg(stream, {dialect, {}});
      const std::string problem = XmlCheck::check(r.svg);
      ASSERT_EQ(problem, "") << "round " << round;
      ASSERT_GE(r.skipped, 0);
    }
  }
}

}  // namespace
}  // namespace quillet::viewer
