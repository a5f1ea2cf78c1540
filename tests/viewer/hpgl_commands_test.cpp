// Every command group the virtual plotter draws, each as a small HP-GL program and the exact
// marks it leaves: strokes, dots, fills and lettering, in plotter units.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/viewer/xml_check.h"
#include "viewer/plot_builder.h"
#include "viewer/viewer.h"

namespace quillet::viewer {
namespace {

// Plays short HP-GL programs through the reader and compares what they leave with coordinates
// worked out by hand. For the drawing commands a plot is turned into one text by marks, built on
// number and points, so a missing, extra or moved mark shows up in a single string comparison.
// Lettering is checked by coordinates instead, since its strokes are left out of that text. The
// last two tests concern limits: costly streams must finish in time with a bounded, well-formed
// SVG, and a builder with a small bound must stop there and say so.
std::string number(double v) {
  char buffer[32];
  // Rounding to two decimals lets arc points be written as 1070.71 and hides floating-point noise.
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  // The format always writes a decimal point, so stripping zeros stops there: "100.00" becomes
  // "100." and then "100", never "1".
  if (s.back() == '.') s.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and is stripped to "-0"; it must read the
  // same as zero.
  return s == "-0" ? "0" : s;
}

std::string points(const std::vector<Point>& ps) {
  std::string out;
  // The blank comes before each point, so the result can follow a colon or a ring separator
  // directly.
  for (const Point& p : ps) out += " " + number(p.x) + "," + number(p.y);
  return out;
}

// The marks of a plot, one per line: "line PEN: x,y x,y ...", "dot PEN: x,y",
// "fill PEN: x,y ... | x,y ..." and "label "TEXT" at x,y" (its letters are not listed), then
// "pen at x,y".
std::string marks(const Plot& plot) {
  std::string out;
  std::size_t label = 0;
  for (std::size_t i = 0; i < plot.strokes.size(); ++i) {
    while (label < plot.labels.size() && plot.labels[label].first_stroke <= i &&
           plot.labels[label].stroke_count == 0) {
      ++label;
    }
    if (label < plot.labels.size() && i >= plot.labels[label].first_stroke &&
        i < plot.labels[label].first_stroke + plot.labels[label].stroke_count) {
      continue;
    }
    const Stroke& s = plot.strokes[i];
    // A stroke of one point is a pen set down without moving, which is a dot.
    out += (s.points.size() == 1 ? "dot " : "line ") + std::to_string(s.pen) + ":" +
           points(s.points) + "\n";
  }
  // Marks are grouped by kind, not by drawing order: a wedge filled before another is edged is
  // still listed after the edged one.
  for (const Fill& f : plot.fills) {
    out += "fill " + std::to_string(f.pen) + ":";
    // The separator goes before each ring but the first; a polygon's inner outline is thus a
    // second ring of the same fill, not a fill of its own.
    for (std::size_t r = 0; r < f.rings.size(); ++r) out += (r ? " |" : "") + points(f.rings[r]);
    out += "\n";
  }
  for (const Label& l : plot.labels) {
    out += "label \"" + l.text + "\" at " + number(l.origin.x) + "," + number(l.origin.y) + "\n";
  }
  return out + "pen at " + number(plot.last_position.x) + "," + number(plot.last_position.y);
}

// Under scaling, lengths follow the user units: IP1000,1000,2000,2000 with SC0,10,0,20 makes one x
// unit 100 plotter units, so PA5,10 lands on 1500,1500 and a radius of 1 reaches x 1600. Tick
// lengths use the other axis: P2 - P1 is 4000 by 2000, so TL1,2 gives XT 20 up and 40 down, and YT
// 40 right and 80 left.
TEST(HpglCommands, EachGroupLeavesItsMarks) {
  struct Case {
    const char* group;
    std::string program;  // after "IN;SP1;"
    std::string marks;
  };
  // Pattern lengths are percent of the diagonal from P1 to P2: 3000 by 4000 gives 5000, and 2
  // percent of it is 100. For LT 2 that is a dash of 50 and a gap of 50. The first line is 250
  // long and ends just after a dash, so the next line starts with the remaining gap and draws only
  // from 1050 to 1100. LT 4 splits the same 100 into a dash of 80, a gap of 10, a dot and a gap of
  // 10.
  const Case cases[] = {
      {"CI: a circle in chords from angle 0, the pen back at the centre", "PA1000,1000;CI100,90;",
       "line 1: 1100,1000 1000,1100 900,1000 1000,900 1100,1000\npen at 1000,1000"},
      {"CI with a negative radius starts at 180 degrees", "PA1000,1000;CI-100,90;",
       "line 1: 900,1000 1000,900 1100,1000 1000,1100 900,1000\npen at 1000,1000"},
      {"CI under scaling: the radius in user units",
       "IP1000,1000,2000,2000;SC0,10,0,20;PA5,10;CI1,180;",
       "line 1: 1600,1500 1400,1500 1600,1500\npen at 1500,1500"},
      {"AA: an arc around an absolute centre with the pen down",
       "PA1100,1000;PD;AA1000,1000,90,45;PU;",
       "line 1: 1100,1000 1070.71,1070.71 1000,1100\npen at 1000,1100"},
      {"AR: the centre relative to the pen, clockwise", "PA1100,1000;PD;AR-100,0,-90,45;PU;",
       "line 1: 1100,1000 1070.71,929.29 1000,900\npen at 1000,900"},
      {"AA with the pen up only moves it", "PA1100,1000;AA1000,1000,180;", "pen at 900,1000"},
      {"EA and ER: rectangles, the pen back where it was", "PA1000,1000;EA1200,1100;ER-200,-100;",
       "line 1: 1000,1000 1200,1000 1200,1100 1000,1100 1000,1000\n"
       "line 1: 1000,1000 800,1000 800,900 1000,900 1000,1000\npen at 1000,1000"},
      {"RA and RR: solid fills", "PA1000,1000;RA1200,1100;RR-100,-100;",
       "fill 1: 1000,1000 1200,1000 1200,1100 1000,1100 1000,1000\n"
       "fill 1: 1000,1000 900,1000 900,900 1000,900 1000,1000\npen at 1000,1000"},
      {"FT 3: parallel hatching at the spacing and angle", "FT3,50,0;PA1000,1000;RA1200,1100;",
       "line 1: 1000,1000 1200,1000\nline 1: 1000,1050 1200,1050\npen at 1000,1000"},
      {"FT 4: cross-hatching", "FT4,100,0;PA1000,1000;RA1200,1200;",
       "line 1: 1000,1000 1200,1000\nline 1: 1000,1100 1200,1100\n"
       "line 1: 1200,1000 1200,1200\nline 1: 1100,1000 1100,1200\npen at 1000,1000"},
      {"FT 10 is read and the fill stays solid", "FT10,50;PA1000,1000;RA1100,1100;",
       "fill 1: 1000,1000 1100,1000 1100,1100 1000,1100 1000,1000\npen at 1000,1000"},
      {"WG and EW: wedges from the pen", "PA1000,1000;WG100,0,90,45;EW100,90,90,90;",
       "line 1: 1000,1000 1000,1100 900,1000 1000,1000\n"
       "fill 1: 1000,1000 1100,1000 1070.71,1070.71 1000,1100 1000,1000\npen at 1000,1000"},
      {"PM, EP and FP: rings edged and filled; PU starts a ring",
       "PA1000,1000;PM0;PD1400,1000,1400,1400;PU1100,1100;PD1200,1100,1200,1200;PM2;EP;FP;",
       "line 1: 1000,1000 1400,1000 1400,1400 1000,1000\n"
       "line 1: 1100,1100 1200,1100 1200,1200 1100,1100\n"
       "fill 1: 1000,1000 1400,1000 1400,1400 | 1100,1100 1200,1100 1200,1200\n"
       "pen at 1200,1200"},
      {"PM 1 closes a ring; CI in polygon mode is a ring of its own",
       "PA1000,1000;PM0;PD1100,1000,1100,1100;PM1;PU;PA1500,1500;CI100,180;PM2;FP;",
       "fill 1: 1000,1000 1100,1000 1100,1100 | 1600,1500 1400,1500 1600,1500\n"
       "pen at 1500,1500"},
      {"LT 2: dashes of half the pattern, the rest carried into the next line",
       "IP0,0,3000,4000;LT2,2;PA1000,1000;PD1250,1000,1250,1100;PU;",
       "line 1: 1000,1000 1050,1000\nline 1: 1100,1000 1150,1000\n"
       "line 1: 1200,1000 1250,1000\nline 1: 1250,1050 1250,1100\npen at 1250,1100"},
      {"LT 0: a dot at the end of every line", "LT0;PA1000,1000;PD1100,1000,1200,1000;PU;",
       "dot 1: 1000,1000\ndot 1: 1100,1000\ndot 1: 1200,1000\npen at 1200,1000"},
      {"LT 1: a dot at the start of every pattern; LT alone is solid again",
       "IP0,0,3000,4000;LT1,2;PA1000,1000;PD1250,1000;LT;PD1300,1000;PU;",
       "dot 1: 1000,1000\ndot 1: 1100,1000\ndot 1: 1200,1000\nline 1: 1250,1000 1300,1000\n"
       "pen at 1300,1000"},
      {"LT 4: dash, gap, dot, gap", "IP0,0,3000,4000;LT4,2;PA1000,1000;PD1200,1000;PU;",
       "line 1: 1000,1000 1080,1000\ndot 1: 1090,1000\nline 1: 1100,1000 1180,1000\n"
       "dot 1: 1190,1000\npen at 1200,1000"},
      {"IW: lines clipped to the window; IW alone opens it again",
       "IW1000,1000,2000,2000;PA500,1500;PD2500,1500;PU;IW;PA500,500;PD600,500;PU;",
       "line 1: 1000,1500 2000,1500\nline 1: 500,500 600,500\npen at 600,500"},
      {"IW clips fills too", "IW1000,1000,1100,1100;PA900,900;RA1200,1050;",
       "fill 1: 1100,1000 1100,1050 1000,1050 1000,1000\npen at 900,900"},
      {"XT, YT and TL: ticks in percent of P2 - P1", "IP0,0,4000,2000;PA1000,1000;TL1,2;XT;YT;",
       "line 1: 1000,1020 1000,960\nline 1: 1040,1000 920,1000\npen at 1000,1000"},
      {"UC: the user's character in quarter widths and eighth heights",
       "SI.2,.3;PA1000,1000;UC99,4,8,-99,0,-8;", "line 1: 1000,1000 1080,1120\npen at 1120,1000"},
      {"CS, CA, SS, SA and PT are read and change nothing drawn",
       "CS5;CA2;SS;SA;PT.5;PA1000,1000;PD1100,1000;PU;",
       "line 1: 1000,1000 1100,1000\npen at 1100,1000"},
  };
  for (const Case& c : cases) {
    // A pen must be chosen first, since drawing without one leaves no marks; SP1 is also why every
    // expected mark names pen 1.
    const Plot plot = read_plot("IN;SP1;" + c.program, Dialect::hpgl);
    EXPECT_EQ(marks(plot), c.marks) << c.group;
    // Commands that change nothing in the picture must still be recognised, so none may count as
    // skipped. The first note, if there is one, helps to explain a failure.
    EXPECT_EQ(plot.skipped, 0) << c.group << "\n" << (plot.notes.empty() ? "" : plot.notes[0]);
    EXPECT_EQ(viewer::testing::XmlCheck::check(write_svg(plot, {})), "") << c.group;
  }
}

// The lettering commands: absolute size, slant, relative direction, label terminator and
// origin, extra space, character plot. "L" is the stroke top of stem, foot, end of foot.
TEST(HpglCommands, LetteringCommandsPlaceTheLetters) {
  struct Case {
    const char* group;
    std::string program;          // after "IN;SP1;SI.2,.3;" (letters 80 wide, 120 high)
    std::vector<Point> letter_l;  // the stroke of the first "L", empty when not checked
    // Origin of the first label only, after LO or CP has shifted it from the pen position.
    Point label_origin;
    // Where the whole program leaves the pen, so a case can show what follows the first label. In
    // "CP alone" the first label ends at 1240,1000, CP returns to x 1000 and goes down 240, and
    // the second label advances 120 to 1120,760.
    Point pen_after;
  };
  // A character advances 1.5 widths, 120 units, and a line is twice the height, 240. "LL"
  // therefore spans 120 + 80 = 200: LO 5 moves it back by 100 and down by 60 to 900,940, and LO 7
  // back by the full 200. ES1 adds another 120 to each character, so two of them advance 480. For
  // DR1,1, one percent of 3000 by 4000 is 30,40, which gives the direction 0.6,0.8; the stem
  // points along -0.8,0.6.
  const Case cases[] = {
      {"SI: size in centimetres",
       "PA1000,1000;LBL\x03",
       {{1000, 1120}, {1000, 1000}, {1080, 1000}},
       {1000, 1000},
       {1120, 1000}},
      {"SL: the slant leans the stems",
       "SL.5;PA1000,1000;LBL\x03",
       {{1060, 1120}, {1000, 1000}, {1080, 1000}},
       {1000, 1000},
       {1120, 1000}},
      {"DR: the direction in percent of P2 - P1",
       "IP0,0,3000,4000;DR1,1;PA1000,1000;LBL\x03",
       {{1000 - 0.8 * 120, 1000 + 0.6 * 120}, {1000, 1000}, {1000 + 0.6 * 80, 1000 + 0.8 * 80}},
       {1000, 1000},
       {1000 + 0.6 * 120, 1000 + 0.8 * 120}},
      {"DT: another terminator, the commands after it read",
       "DT*;PA1000,1000;LBL*PA2000,2000;",
       {{1000, 1120}, {1000, 1000}, {1080, 1000}},
       {1000, 1000},
       {2000, 2000}},
      {"LO 5: centred on the pen", "LO5;PA1000,1000;LBLL\x03", {}, {900, 940}, {1140, 940}},
      {"LO 3: left and top", "LO3;PA1000,1000;LBLL\x03", {}, {1000, 880}, {1240, 880}},
      {"LO 7: right and bottom", "LO7;PA1000,1000;LBLL\x03", {}, {800, 1000}, {1040, 1000}},
      {"LO 11: offset half a character right and up",
       "LO11;PA1000,1000;LBL\x03",
       {},
       {1040, 1060},
       {1160, 1060}},
      {"ES: one extra space", "ES1;PA1000,1000;LBLL\x03", {}, {1000, 1000}, {1480, 1000}},
      {"CP: by character cells", "PA1000,1000;CP2,1;LBL\x03", {}, {1240, 1240}, {1360, 1240}},
      {"CP alone: carriage return and line feed",
       "PA1000,1000;LBLL\x03"
       "CP;LBL\x03",
       {},
       {1000, 1000},
       {1120, 760}},
  };
  for (const Case& c : cases) {
    // A centimetre is 400 plotter units, so SI.2,.3 makes letters 80 wide and 120 high, the sizes
    // the expected points are built from.
    const Plot plot = read_plot("IN;SP1;SI.2,.3;" + c.program, Dialect::hpgl);
    EXPECT_EQ(plot.skipped, 0) << c.group;
    // This has to stop the test: the next line takes the first label by reference.
    ASSERT_FALSE(plot.labels.empty()) << c.group;
    const Label& label = plot.labels[0];
    EXPECT_NEAR(label.origin.x, c.label_origin.x, 1e-9) << c.group;
    EXPECT_NEAR(label.origin.y, c.label_origin.y, 1e-9) << c.group;
    EXPECT_NEAR(plot.last_position.x, c.pen_after.x, 1e-9) << c.group;
    EXPECT_NEAR(plot.last_position.y, c.pen_after.y, 1e-9) << c.group;
    // Skips only the stroke check; the origin and pen position above are compared in every case.
    if (c.letter_l.empty()) continue;
    ASSERT_GE(label.stroke_count, 1u) << c.group;
    // The "L" is drawn in one stroke, the first of its label, so its three points show slant and
    // direction as well as size.
    const std::vector<Point>& l = plot.strokes[label.first_stroke].points;
    // Equal lengths are required before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(l.size(), c.letter_l.size()) << c.group;
    for (std::size_t i = 0; i < l.size(); ++i) {
      EXPECT_NEAR(l[i].x, c.letter_l[i].x, 1e-9) << c.group << " point " << i;
      EXPECT_NEAR(l[i].y, c.letter_l[i].y, 1e-9) << c.group << " point " << i;
    }
  }
}

// Streams written to cost the most: huge figures, the finest chords and patterns, thousands of
// windows, fills of the whole sheet at the finest spacing, a polygon past its buffer. Each
// stays within a few seconds (more under the sanitizers) and within the picture's bound.
TEST(HpglCommands, HostileStreamsStayBoundedInTimeAndSize) {
  const auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Taken literally, these would run for hours: a circle in chords of 0.0001 degrees has 3.6
  // million of them, repeated 2000 times, and an arc of a million degrees in steps of 0.1 has ten
  // million, repeated 300 times.
  const std::pair<const char*, std::string> streams[] = {
      {"huge circles, finest chords", "PA5000,4000;" + repeat("CI99999999,0.0001;", 2000)},
      {"arcs of a million degrees", "PA5000,4000;PD;" + repeat("AR1,1,1000000,0.1;", 300)},
      {"thousands of windows", repeat("IW1,1,9000,7000;PA1,1;PD;PA9000,7000;PU;", 20000)},
      {"finest dashes across the sheet", "LT2,0.0001;PD;" + repeat("PA0,0;PA10000,7900;", 20)},
      {"whole-sheet hatching at the finest spacing",
       "FT4,0.0001,45;PA-99999999,-99999999;" + repeat("RA99999999,99999999;", 20)},
      {"a polygon past its buffer",
       "PM0;" + repeat("PD1,1,9000,7000,1,7000;", 50000) + "PM2;FP;EP;"},
      {"labels as long as the stream", "PA0,0;SI50,50;LB" + std::string(300000, 'W') + "\x03"},
  };
#if defined(__SANITIZE_ADDRESS__)
  const double time_limit = 30;
#else
  const double time_limit = 3;
#endif
  for (const auto& [what, program] : streams) {
    // The steady clock never goes back, so an adjustment of the system time cannot distort the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    const Rendering r = render_svg("IN;SP1;" + program, {Dialect::hpgl, {}});
    // Taken before the checks below, so the time covers reading the stream and writing the SVG but
    // not checking its XML.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, time_limit) << what;
    // At most the point bound, some 30 bytes a point.
    EXPECT_LT(r.svg.size(), PlotBuilder::max_points * 30) << what;
    // A picture cut short at its bound must still close its elements and be well-formed.
    EXPECT_EQ(viewer::testing::XmlCheck::check(r.svg), "") << what;
  }
}

// The picture's bound: once reached, nothing more is drawn, and the notes say so.
TEST(HpglCommands, ThePictureStopsAtItsBound) {
  // The last argument is the bound on points, set low so that a short zigzag reaches it.
  PlotBuilder builder(Dialect::hpgl, 1, 1000);
  // The dashes are needed to get there: a solid line would add about one point a move, some 100 in
  // all, while each dash adds points of its own.
  builder.set_line_type(2, 10);
  builder.pen_down();
  for (int i = 0; i < 100; ++i) builder.move_to({i % 2 == 0 ? 5000.0 : 0.0, 100.0 + i});
  builder.fill({{{0, 0}, {100, 0}, {100, 100}}}, {});
  // finish is called on an rvalue, so the builder must not be used after this line.
  const Plot plot = std::move(builder).finish();
  std::size_t points = 0;
  for (const Stroke& s : plot.strokes) points += s.points.size();
  EXPECT_TRUE(plot.full);
  EXPECT_LE(points, 1000u);
  // The lower limit shows that drawing went on almost to the bound, so a builder that stops far
  // too early fails as well.
  EXPECT_GT(points, 990u);
  EXPECT_TRUE(plot.fills.empty()) << "the fill came after the bound";
  // back() on an empty vector is undefined, so the test must end here when there are no notes.
  ASSERT_FALSE(plot.notes.empty());
  EXPECT_NE(plot.notes.back().find("reached 1000 points"), std::string::npos);
}

}  // namespace
}  // namespace quillet::viewer
