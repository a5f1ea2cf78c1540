// Plot geometry: user extents, mappings, window fractions and windows on the sheet.
#include "plotter/geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::plotter {
namespace {

PlotLayout layout_of(int format, int selector, int p, int h, int paper = 0, int kind = 2) {
  PlotLayout l;
  l.format_code = static_cast<std::int16_t>(format);
  l.extent_selector = static_cast<std::int16_t>(selector);
  l.position_in_row = static_cast<std::int16_t>(p);
  l.second_row_flag = static_cast<std::int16_t>(h);
  l.paper_size = static_cast<std::int16_t>(paper);
  l.drawing_kind = static_cast<std::int16_t>(kind);
  return l;
}

struct WindowCase {
  const char* name;
  int format, selector, p, h, paper;
  Dialect dialect;
  Window expected;
};

TEST(PlotGeometry, WindowsOnThePaper) {
  const std::vector<WindowCase> cases = {
      // The checking table: A paper, HP-GL.
      {"one screen framed", 7, 0, 1, 0, 0, Dialect::hpgl, {1778, 350, 8522, 7650}},
      {"one screen full", 7, 1, 1, 0, 0, Dialect::hpgl, {2516, 350, 7784, 7650}},
      {"one rotated framed", 1, 0, 1, 0, 0, Dialect::hpgl, {1205, 350, 9095, 7650}},
      {"one rotated full", 1, 1, 1, 0, 0, Dialect::hpgl, {100, 350, 10200, 7650}},
      {"two screens", 2, 0, 2, 0, 0, Dialect::hpgl, {5150, 1267, 10200, 6733}},
      {"four screens", 3, 1, 3, 0, 0, Dialect::hpgl, {2516, 4000, 5150, 7650}},
      {"four rotated", 6, 0, 1, 0, 0, Dialect::hpgl, {5150, 350, 9095, 4000}},
      {"six screens", 4, 0, 2, 0, 0, Dialect::hpgl, {3467, 354, 6833, 4000}},
      {"six screens, second row", 4, 1, 1, 1, 0, Dialect::hpgl, {6467, 350, 9101, 4000}},
      {"eight screens, second row", 5, 0, 0, 1, 0, Dialect::hpgl, {7675, 4000, 10200, 6733}},
      // The whole paper rectangle of each dialect and paper.
      {"HP-GL B whole", 1, 1, 1, 0, 1, Dialect::hpgl, {1000, 50, 15250, 10350}},
      {"DM/PL A whole", 1, 1, 1, 0, 0, Dialect::dmpl, {50, 200, 9175, 6790}},
      {"DM/PL B whole", 1, 1, 1, 0, 1, Dialect::dmpl, {1550, 100, 14025, 9125}},
      // Fractions on the other rectangles.
      {"HP-GL B one screen framed", 7, 0, 1, 0, 1, Dialect::hpgl, {3368, 50, 12882, 10350}},
      {"DM/PL A one screen full", 7, 1, 1, 0, 0, Dialect::dmpl, {2233, 200, 6992, 6790}},
      {"DM/PL B one rotated framed", 1, 0, 1, 0, 1, Dialect::dmpl, {2915, 100, 12660, 9125}},
  };
  for (const WindowCase& c : cases) {
    PlotLayout l = layout_of(c.format, c.selector, c.p, c.h, c.paper);
    const PageFrame f = frame_page(l, c.dialect);
    EXPECT_FALSE(f.skip_page) << c.name;
    EXPECT_EQ(f.window.x1, c.expected.x1) << c.name;
    EXPECT_EQ(f.window.y1, c.expected.y1) << c.name;
    EXPECT_EQ(f.window.x2, c.expected.x2) << c.name;
    EXPECT_EQ(f.window.y2, c.expected.y2) << c.name;
  }
}

TEST(PlotGeometry, UserExtentsByKindSelectorAndRotation) {
  struct Case {
    int selector, kind, format;
    std::int16_t x, y;
  };
  const std::vector<Case> cases = {
      {0, 2, 7, 191, 479},
      {1, 2, 7, 199, 639},
      {1, 2, 1, 639, 199},
      // Medium resolution halves the y extent: integer value of (e x .5 - .25).
      {0, 1, 7, 191, 239},
      {1, 1, 7, 199, 319},
      // ... before a rotated format exchanges the two.
      {1, 1, 1, 319, 199},
      {0, 1, 6, 239, 191},
      // Any selector other than 0 is the full screen.
      {5, 2, 3, 199, 639},
  };
  for (const Case& c : cases) {
    const UserExtents e = user_extents(layout_of(c.format, c.selector, 1, 0, 0, c.kind));
    EXPECT_EQ(e.x, c.x) << c.selector << "/" << c.kind << "/" << c.format;
    EXPECT_EQ(e.y, c.y) << c.selector << "/" << c.kind << "/" << c.format;
  }
}

TEST(PlotGeometry, PointAndStepMapping) {
  const UserExtents medium_full_rotated = user_extents(layout_of(1, 1, 1, 0, 0, 1));
  UserPoint p = map_point(true, medium_full_rotated, 0, 0);
  EXPECT_EQ(p.u, 319);
  EXPECT_EQ(p.v, 0);
  p = map_point(false, {199, 639}, 100, 50);  // x and y exchange
  EXPECT_EQ(p.u, 50);
  EXPECT_EQ(p.v, 100);
  p = map_point(true, {32767, 0}, -32768, 40000);  // beyond 16 bits: clamped
  EXPECT_EQ(p.u, 32767);
  EXPECT_EQ(p.v, 32767);

  UserPoint s = map_step(false, 2.5f, -3.5f);  // (dy, dx), halves to even
  EXPECT_EQ(s.u, -4);
  EXPECT_EQ(s.v, 2);
  s = map_step(true, 2.5f, 1.5f);  // (-dx, dy)
  EXPECT_EQ(s.u, -2);
  EXPECT_EQ(s.v, 2);
}

// A turn, never a mirror: going right then down on the screen turns the same way in user
// units, in both frames (the cross product of the two mapped steps keeps its sign).
TEST(PlotGeometry, MappingsAreTurnsNotMirrors) {
  for (bool rotated : {false, true}) {
    const UserPoint right = map_step(rotated, 10, 0);
    const UserPoint down = map_step(rotated, 0, 10);
    const long cross = long{right.u} * down.v - long{right.v} * down.u;
    // Right-then-down is a clockwise turn on the screen (y down); on the plotter (y up) a
    // clockwise turn has a negative cross product. A mirror would make it positive.
    EXPECT_LT(cross, 0) << "rotated " << rotated;
  }
}

// Walks a plot's pages as the page loop does: position in row 1, 2, 3, 0, 1, ...
std::vector<Placement> walk(int format, int selector, int pages) {
  PlotLayout l = layout_of(format, selector, 1, 0);
  std::vector<Placement> out;
  for (int page = 1; page <= pages; ++page) {
    l.position_in_row = static_cast<std::int16_t>(page % 4);
    out.push_back(place_page(l));
  }
  return out;
}

TEST(PlotGeometry, SixScreensLeaveTheSixthPageOut) {
  for (int selector : {0, 1}) {
    const std::vector<Placement> pages = walk(format_six, selector, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(pages[i].skip_page, i == 5) << "page " << i + 1;
    // Pages 5 and 7 form the third column, low and high half.
    const WindowFractions& fifth = pages[4].fractions;
    const WindowFractions& seventh = pages[6].fractions;
    EXPECT_GT(fifth.x_low, pages[1].fractions.x_high - 1e-6f) << selector;
    EXPECT_EQ(fifth.x_low, seventh.x_low);
    EXPECT_LE(fifth.y_high, 0.5f);
    EXPECT_GE(seventh.y_low, 0.5f);
  }
  const std::vector<Placement> framed = walk(format_six, 0, 7);
  EXPECT_FLOAT_EQ(framed[4].fractions.x_low, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(framed[4].fractions.y_low, 0.00053f);
  EXPECT_FLOAT_EQ(framed[6].fractions.y_high, 0.99947f);
}

TEST(PlotGeometry, SecondRowFlagOnlyForSixAndEightScreens) {
  for (int format = 1; format <= 7; ++format) {
    PlotLayout l = layout_of(format, 0, 0, 0);
    place_page(l);
    const bool sets = format == format_six || format == format_eight;
    EXPECT_EQ(l.second_row_flag, sets ? 1 : 0) << "format " << format;
  }
  // Eight screens: the fourth page sets the flag after its own fractions were chosen, so it
  // stays in the low half and the fifth lands at x fraction .5.
  const std::vector<Placement> eight = walk(format_eight, 1, 8);
  EXPECT_FLOAT_EQ(eight[3].fractions.x_low, 0.25f);
  EXPECT_FLOAT_EQ(eight[4].fractions.x_low, 0.5f);
  EXPECT_FLOAT_EQ(eight[7].fractions.x_high, 1.0f);
}

// Every page of a sheet, as the page loop visits them from the starting page, on A paper in
// the HP-GL dialect: the windows worked out by hand from the fraction table, so a swapped half
// or column at any position shows (the checking table above holds one page per format).
TEST(PlotGeometry, EveryPageOfASheetHasItsPlace) {
  struct Sheet {
    int format, selector;
    std::vector<Window> pages;  // x1, y1, x2, y2; all zero for a page left out
  };
  const Window out{0, 0, 0, 0};
  const std::vector<Sheet> sheets = {
      {format_two, 0, {{100, 1267, 5150, 6733}, {5150, 1267, 10200, 6733}}},
      {format_two, 1, {{100, 501, 5150, 7499}, {5150, 501, 10200, 7499}}},
      {format_four,
       0,
       {{1778, 350, 5150, 4000},
        {5150, 350, 8522, 4000},
        {1778, 4000, 5150, 7650},
        {5150, 4000, 8522, 7650}}},
      {format_four,
       1,
       {{2516, 350, 5150, 4000},
        {5150, 350, 7784, 4000},
        {2516, 4000, 5150, 7650},
        {5150, 4000, 7784, 7650}}},
      {format_four_rotated,
       0,
       {{5150, 350, 9095, 4000},
        {5150, 4000, 9095, 7650},
        {1205, 350, 5150, 4000},
        {1205, 4000, 5150, 7650}}},
      {format_four_rotated,
       1,
       {{5150, 350, 10200, 4000},
        {5150, 4000, 10200, 7650},
        {100, 350, 5150, 4000},
        {100, 4000, 5150, 7650}}},
      {format_six,
       0,
       {{100, 354, 3467, 4000},
        {3467, 354, 6833, 4000},
        {100, 4000, 3467, 7646},
        {3467, 4000, 6833, 7646},
        {6833, 354, 10200, 4000},
        out,
        {6833, 4000, 10200, 7646}}},
      {format_six,
       1,
       {{1199, 350, 3833, 4000},
        {3833, 350, 6467, 4000},
        {1199, 4000, 3833, 7650},
        {3833, 4000, 6467, 7650},
        {6467, 350, 9101, 4000},
        out,
        {6467, 4000, 9101, 7650}}},
      {format_eight,
       0,
       {{100, 1267, 2625, 4000},
        {2625, 1267, 5150, 4000},
        {100, 4000, 2625, 6733},
        {2625, 4000, 5150, 6733},
        {5150, 1267, 7675, 4000},
        {7675, 1267, 10200, 4000},
        {5150, 4000, 7675, 6733},
        {7675, 4000, 10200, 6733}}},
      {format_eight,
       1,
       {{100, 501, 2625, 4000},
        {2625, 501, 5150, 4000},
        {100, 4000, 2625, 7499},
        {2625, 4000, 5150, 7499},
        {5150, 501, 7675, 4000},
        {7675, 501, 10200, 4000},
        {5150, 4000, 7675, 7499},
        {7675, 4000, 10200, 7499}}},
  };
  for (const Sheet& sheet : sheets) {
    PlotLayout l = layout_of(sheet.format, sheet.selector, 1, 0);
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
      l.position_in_row = static_cast<std::int16_t>((i + 1) % 4);
      const PageFrame f = frame_page(l, Dialect::hpgl);
      const Window& w = sheet.pages[i];
      const std::string where = "format " + std::to_string(sheet.format) + " selector " +
                                std::to_string(sheet.selector) + " page " + std::to_string(i + 1);
      const bool left_out = w.x1 == 0 && w.x2 == 0;
      EXPECT_EQ(f.skip_page, left_out) << where;
      if (left_out) continue;
      EXPECT_EQ(f.window.x1, w.x1) << where;
      EXPECT_EQ(f.window.y1, w.y1) << where;
      EXPECT_EQ(f.window.x2, w.x2) << where;
      EXPECT_EQ(f.window.y2, w.y2) << where;
    }
  }
}

// Framed and full-screen drawings keep the same pixel proportions on paper.
TEST(PlotGeometry, PixelProportionsOfOneScreen) {
  struct Unit {
    double across, down;
  };
  auto unit_of = [](int selector) {
    PlotLayout l = layout_of(format_one, selector, 1, 0);
    const PageFrame f = frame_page(l, Dialect::hpgl);
    return Unit{double(f.window.x2 - f.window.x1) / f.extents.x,
                double(f.window.y2 - f.window.y1) / f.extents.y};
  };
  const Unit framed = unit_of(0);
  const Unit full = unit_of(1);
  EXPECT_NEAR(framed.across, 35.3, 0.05);
  EXPECT_NEAR(framed.down, 15.2, 0.05);
  EXPECT_NEAR(full.across, 26.5, 0.05);
  EXPECT_NEAR(full.down, 11.4, 0.05);
  EXPECT_NEAR(framed.across / framed.down, 2.32, 0.01);
  EXPECT_NEAR(full.across / full.down, 2.32, 0.01);
}

// Whatever the plot state holds, a page gets a window inside its paper rectangle.
TEST(PlotGeometry, EveryInputHasAWindowOnThePaper) {
  for (Dialect d : {Dialect::hpgl, Dialect::dmpl}) {
    for (int format = -1; format <= 9; ++format) {
      for (int p = -5; p <= 5; ++p) {
        for (int h = 0; h <= 2; ++h) {
          for (int s = 0; s <= 2; ++s) {
            for (int paper = 0; paper <= 2; ++paper) {
              PlotLayout l = layout_of(format, s, p, h, paper);
              const PageFrame f = frame_page(l, d);
              if (f.skip_page) continue;
              const PaperRect r = paper_rectangle(d, paper);
              EXPECT_LE(r.x_low, f.window.x1);
              EXPECT_LE(f.window.x1, f.window.x2);
              EXPECT_LE(f.window.x2, r.x_high);
              EXPECT_LE(r.y_low, f.window.y1);
              EXPECT_LE(f.window.y1, f.window.y2);
              EXPECT_LE(f.window.y2, r.y_high);
            }
          }
        }
      }
    }
  }
}

TEST(PlotGeometry, DialectOfEachModel) {
  EXPECT_EQ(dialect_for_model(1), Dialect::hpgl);
  EXPECT_EQ(dialect_for_model(2), Dialect::hpgl);
  EXPECT_EQ(dialect_for_model(3), Dialect::dmpl);
  for (int other : {0, 4, -1, 9}) EXPECT_EQ(dialect_for_model(other), Dialect::none) << other;
}

}  // namespace
}  // namespace quillet::plotter
