// Circles and arcs: step tidying, the angle walk, both dialects' arc lines, damaged values.
#include "plotter/output/arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "dialect_capture.h"

namespace quillet::plotter {
namespace {

using testing::DialectCapture;
using testing::frame_of;
using Lines = std::vector<std::string>;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

PlotLayout layout_of(int format, int selector = 1) {
  PlotLayout l;
  l.format_code = static_cast<std::int16_t>(format);
  l.extent_selector = static_cast<std::int16_t>(selector);
  return l;
}

struct Pair {
  double a = 0;
  double b = 0;
};

// The two numbers of a relative move line ("PR a , b ;" or "R a , b ").
Pair numbers_of(const std::string& line) {
  const std::size_t start = line.rfind('R') + 1;
  char* end = nullptr;
  Pair p;
  p.a = std::strtod(line.c_str() + start, &end);
  while (*end == ' ') ++end;
  EXPECT_EQ(*end, ',') << line;
  p.b = std::strtod(end + 1, nullptr);
  return p;
}

TEST(ArcTidy, RoundsByMagnitudeAndLeavesNoExponent) {
  struct Case {
    float x, y, aspect;
    float tx, ty;
  };
  const std::vector<Case> cases = {
      {1.23456f, 0.0f, 1, 1.2346f, 0.0f},     // 4 decimals below 3.2767
      {12.34567f, -5.0f, 1, 12.346f, -5.0f},  // 3 below 32.767
      {123.4567f, -3.2768f, 1, 123.46f, -3.277f},
      {4.0f, 6.0f, 2, 2.0f, 3.0f},  // an aspect above 1 divides both
      {4.0f, 6.0f, 0.5f, 4.0f, 6.0f},
      // Small values print with an exponent: moved by .0001 until they do not.
      {0.005f, -0.005f, 1, 0.0f, -0.01f},
      // Moved below 0 first; 99 more moves would reach -.01, the 100th is the long one.
      {0.00004f, 0.01f, 1, -0.012f, 0.01f},
      // 99 moves of .0001 bring .0099999 to .0001; the 100th takes .0021.
      {0.0099999f, 0.0f, 1, -0.0104f, 0.0f},
      // Damaged values: made writable first.
      {nan, inf, 1, 0.0f, 9999999.0f},
      {-3e30f, 1e8f, 1, -9999999.0f, 9999999.0f},
      {5.0f, 5.0f, inf, 0.0f, 0.0f},
      {5.0f, 5.0f, nan, 5.0f, 5.0f},
  };
  for (const Case& c : cases) {
    const ArcStep s = tidy_arc_step(c.x, c.y, c.aspect);
    EXPECT_FLOAT_EQ(s.x, c.tx) << c.x << " " << c.aspect;
    EXPECT_FLOAT_EQ(s.y, c.ty) << c.y << " " << c.aspect;
    EXPECT_FALSE(has_exponent(s.x));
    EXPECT_FALSE(has_exponent(s.y));
  }
}

TEST(ArcPlan, StartOffsetAndSpan) {
  // From angle 0 the start sits half a step below the axis.
  ArcRequest r = plan_circle(40, 0, 6.283f, 1);
  EXPECT_FLOAT_EQ(r.arc_start, 0);
  EXPECT_FLOAT_EQ(r.arc_end, 6.283f);
  EXPECT_FLOAT_EQ(r.offset_x, 40);
  EXPECT_NEAR(r.offset_y, 40 * 3.1415 / 80, 1e-4);
  EXPECT_FLOAT_EQ(r.step_length, 40 * 3.1415f / 40);

  // An end not above the start runs from start - 2 pi, through angle 0.
  r = plan_circle(50, 1.0f, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(r.arc_start, 1.0f - 6.283f);
  EXPECT_NEAR(r.offset_x, 50 * std::cos(1.0 - 6.283), 1e-3);
  EXPECT_NEAR(r.offset_y, -50 * 0.5 * std::sin(1.0 - 6.283), 1e-3);
}

TEST(ArcWalk, StepsPerSpan) {
  struct Case {
    float start, end;
    int steps;
  };
  const std::vector<Case> cases = {
      {0, 6.283f, 81},  // a full circle, the last step overlapping the first
      {1.0f, 0.5f, 74},
      {0.5f, 1.0f, 7},
      {2.0f, 2.0f, 81},
      // Damaged spans end: no steps, or cut at the limit.
      {nan, 1.0f, 0},
      {0, nan, 0},
      {-1e30f, 1e30f, max_arc_steps},
      {0, inf, max_arc_steps},
  };
  for (const Case& c : cases) {
    int polls = 0;
    int sent = 0;
    const int steps = walk_arc(
        plan_circle(10, c.start, c.end, 1), [&] { ++polls; }, [&](const ArcStep&) { ++sent; });
    EXPECT_EQ(steps, c.steps) << c.start << " " << c.end;
    EXPECT_EQ(polls, c.steps);
    EXPECT_EQ(sent, c.steps);
  }
}

// The relative moves of an HP-GL arc after its pen down, in user units.
std::vector<Pair> hpgl_arc_steps(const Lines& lines) {
  std::vector<Pair> steps;
  bool down = false;
  for (const std::string& l : lines) {
    if (l == "PD;") down = true;
    if (down && l.rfind("PR", 0) == 0) steps.push_back(numbers_of(l));
  }
  return steps;
}

TEST(ArcHpgl, FullCircleReturnsToItsStart) {
  for (float aspect : {1.0f, 0.416667f}) {
    const float radius = 100;
    const PageFrame f = frame_of(layout_of(format_one), Dialect::hpgl);
    DialectCapture hpgl(2);
    hpgl.out->arc(f, plan_circle(radius, 0, 6.283f, aspect), nullptr);
    const Lines lines = hpgl.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "PU;");
    // The start offset (radius, half a step below the axis), mapped and made whole.
    EXPECT_EQ(lines[1], aspect == 1.0f ? "PR  4 , 100 ;" : "PR  2 , 100 ;");
    EXPECT_EQ(lines[2], "PD;");
    const Pair start = numbers_of(lines[1]);
    EXPECT_EQ(lines.back(), "PU;");
    const std::vector<Pair> steps = hpgl_arc_steps(lines);
    ASSERT_EQ(steps.size(), 81u);
    Pair sum;
    double worst = 0;
    for (std::size_t i = 0; i < 80; ++i) {
      sum.a += steps[i].a;
      sum.b += steps[i].b;
      // Every corner lies on the ellipse, just outside it (user u is screen y).
      const double sx = start.b + sum.b;
      const double sy = start.a + sum.a;
      worst = std::max(worst, std::abs(std::hypot(sx, sy / aspect) - radius));
    }
    EXPECT_NEAR(sum.a, 0, 1) << aspect;
    EXPECT_NEAR(sum.b, 0, 1) << aspect;
    EXPECT_LT(worst, 2.5) << aspect;
    // The last step overlaps the first (the tidying moves a near-zero part to +-.01).
    EXPECT_NEAR(steps[80].a, steps[0].a, 0.011);
    EXPECT_NEAR(steps[80].b, steps[0].b, 0.011);
  }
}

// A quarter arc from angle 0 goes counter-clockwise on the screen to the circle's top, and
// the plotter ends where the step mapping puts that screen point, in every frame.
TEST(ArcBothDialects, QuarterArcEndsAtTheMappedTop) {
  for (Dialect d : {Dialect::hpgl, Dialect::dmpl}) {
    for (int format : {format_one, format_one_rotated}) {
      const PageFrame f = frame_of(layout_of(format), d);
      DialectCapture cap(d == Dialect::hpgl ? 2 : 3);
      cap.clear();
      cap.out->arc(f, plan_circle(100, 0, 1.5708f, 1), nullptr);
      const double unit = d == Dialect::hpgl ? 1 : 50;  // DM/PL draws in 1/50
      Pair end;
      for (const std::string& l : cap.lines()) {
        const bool move = d == Dialect::hpgl ? l.rfind("PR", 0) == 0 : l.rfind("R ", 0) == 0;
        if (!move) continue;
        const Pair p = numbers_of(l);
        end.a += p.a / unit;
        end.b += p.b / unit;
      }
      const UserPoint top = map_step(f.rotated, 0, -100);
      EXPECT_NEAR(end.a, top.u, 8) << int(d) << " format " << format;
      EXPECT_NEAR(end.b, top.v, 8) << int(d) << " format " << format;
    }
  }
}

TEST(ArcDmpl, DrawnInAWindowMagnifiedFifty) {
  const PageFrame hf = frame_of(layout_of(format_one), Dialect::hpgl);
  const PageFrame df = frame_of(layout_of(format_one), Dialect::dmpl);
  const ArcRequest r = plan_circle(30, 0.3f, 2.0f, 0.7f);
  DialectCapture hpgl(2);
  hpgl.out->arc(hf, r, nullptr);
  DialectCapture dmpl(3);
  dmpl.out->move_to(100, 50);
  dmpl.clear();
  dmpl.out->arc(df, r, nullptr);

  const Lines h = hpgl.lines();
  const Lines m = dmpl.lines();
  ASSERT_EQ(m.size(), h.size() + 3);  // the two windows and the placing move
  EXPECT_EQ(m[0], "U ");
  EXPECT_EQ(m[1], "W 0,0, 9950 , 31950 , 2233 , 200 , 6992 , 6790  ");
  EXPECT_EQ(m[2], "A  5000 , 2500  ");  // the tracked position in the new units
  const Pair ho = numbers_of(h[1]);
  const Pair mo = numbers_of(m[3]);
  EXPECT_EQ(mo.a, ho.a * 50);
  EXPECT_EQ(mo.b, ho.b * 50);
  EXPECT_EQ(m[4], "D ");
  const std::vector<Pair> hs = hpgl_arc_steps(h);
  for (std::size_t i = 0; i < hs.size(); ++i) {
    const std::string& line = m[5 + i];
    EXPECT_EQ(line, "R " + integer_field(integer_value(hs[i].a * 50)) + "," +
                        integer_field(integer_value(hs[i].b * 50)) + " ");
  }
  EXPECT_EQ(m[m.size() - 2], "U ");
  EXPECT_EQ(m.back(), "W 0,0, 199 , 639 , 2233 , 200 , 6992 , 6790  ");
  EXPECT_EQ(dmpl.out->position().x, 100);
  EXPECT_EQ(dmpl.out->position().y, 50);
}

// The plot-control poll may end the pass or the plot by throwing: nothing more is sent.
TEST(ArcBothDialects, PollThatThrowsStopsTheArc) {
  struct Stop {};
  for (int model : {2, 3}) {
    const PageFrame f = frame_of(layout_of(format_one), dialect_for_model(model));
    DialectCapture cap(model);
    cap.clear();
    int polls = 0;
    EXPECT_THROW(cap.out->arc(f, plan_circle(40, 0, 6.283f, 1),
                              [&] {
                                if (++polls == 5) throw Stop{};
                              }),
                 Stop);
    const Lines lines = cap.lines();
    const std::size_t lead = model == 2 ? 3 : 5;  // up, offset, down (+ window, placing)
    ASSERT_EQ(lines.size(), lead + 4) << model;
    EXPECT_EQ(lines[lead - 1], model == 2 ? "PD;" : "D ");
    EXPECT_NE(lines.back(), model == 2 ? "PU;" : "U ");
  }
}

// Values from damaged drawing files (huge or zero radii, aspects of 0, infinite or NaN
// values, wild angles) never put an exponent, "INF", "NAN" or a stray control character
// on the line.
TEST(ArcBothDialects, DamagedValuesNeverReachThePlotterUnwritable) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0, 1);
  const std::vector<float> specials = {0,     -0.0f,  inf,   -inf,  nan,   1e-30f, -1e-30f,
                                       1e30f, -1e30f, 3e38f, 1e-4f, 32767, 249750, 5e-3f};
  auto any_value = [&](float typical) {
    switch (rng() % 4) {
      case 0:
        return specials[rng() % specials.size()];
      case 1:  // log-uniform over the whole binary32 range, either sign
        return (rng() % 2 ? -1.0f : 1.0f) * std::pow(10.0f, unit(rng) * 76 - 38);
      default:
        return unit(rng) * typical;
    }
  };
  auto unwritable = [](const std::string& line) {
    if (line.find("INF") != std::string::npos || line.find("NAN") != std::string::npos) {
      return true;
    }
    for (std::size_t k = 1; k + 1 < line.size(); ++k) {
      const bool digit = line[k - 1] >= '0' && line[k - 1] <= '9';
      if (digit && line[k] == 'E' && (line[k + 1] == '-' || line[k + 1] == '+')) return true;
    }
    return false;
  };
  for (int i = 0; i < 3000; ++i) {
    const int model = i % 2 ? 2 : 3;
    const int format = rng() % 2 ? format_one : format_four_rotated;
    PlotLayout l = layout_of(format, static_cast<int>(rng() % 2));
    const PageFrame f = frame_page(l, dialect_for_model(model));
    DialectCapture cap(model);
    // Wild angles give long arcs (cut at max_arc_steps): a few of them are enough.
    auto angle = [&] { return rng() % 10 == 0 ? any_value(6.283f) : unit(rng) * 6.283f; };
    const float start = angle();
    const float end = angle();
    cap.out->arc(f, plan_circle(any_value(1000), start, end, any_value(3)), nullptr);
    GlyphLabel g{static_cast<int>(rng() % 700),  static_cast<int>(rng() % 250),
                 static_cast<char>(rng() % 256), any_value(4),
                 static_cast<int>(rng() % 6),    true};
    cap.out->glyph_label(f, g);
    std::string text;
    for (int k = 0; k < 90; ++k) {
      const char c = static_cast<char>(rng() % 256);
      text.push_back(c == 'E' || c == 'I' || c == 'N' ? 'x' : c);  // no look-alike numbers
    }
    cap.out->text_line(f, static_cast<int>(rng() % 24) + 1, text);

    for (const std::string& line : cap.lines()) {
      ASSERT_FALSE(unwritable(line)) << line;
      for (std::size_t k = 0; k < line.size(); ++k) {
        const int low7 = static_cast<unsigned char>(line[k]) & 0x7F;
        const bool label_end = line[k] == '\x03' && k + 1 == line.size();
        ASSERT_TRUE(label_end || (low7 >= 32 && low7 != 127)) << "code " << low7 << " in " << line;
      }
    }
  }
}

}  // namespace
}  // namespace quillet::plotter
