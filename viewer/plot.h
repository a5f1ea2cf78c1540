// The picture a plotter stream leaves on the sheet: strokes, lettering, paper, skips.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillet::viewer {

enum class Dialect { automatic, hpgl, dmpl };

// Paper A is 8 1/2 x 11 inch, paper B 11 x 17 inch, both lying landscape (long side along x).
enum class Paper { a, b };

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  double x_low = 0;
  double y_low = 0;
  double x_high = 0;
  double y_high = 0;
  bool contains(Point p) const {
    return p.x >= x_low && p.x <= x_high && p.y >= y_low && p.y <= y_high;
  }
};

// Where a sheet lies in a plotter's own units, and how far the pen can reach on it.
struct SheetLayout {
  Rect sheet;   // the paper's outline
  Rect limits;  // the area the pen reaches; marks beyond it are clipped
  double units_per_inch = 1000;
};

// The sheet of a dialect's plotter for a paper size. Plotter units: 1/1016 inch for HP-GL
// (0.025 mm), 1/1000 inch for DM/PL (after "EC1"; the picture is always drawn in these units).
SheetLayout sheet_layout(Dialect dialect, Paper paper);

// One pen-down run: the polyline the pen drew without lifting, in plotter units. A run of one
// point is a dot (the pen went down and up again without moving).
struct Stroke {
  int pen = 1;
  std::vector<Point> points;
};

// A filled area: rings filled by the even-odd rule in one pen's colour (a solid fill; hatching
// is drawn as strokes).
struct Fill {
  int pen = 1;
  std::vector<std::vector<Point>> rings;
};

// One run of lettering drawn by the plotter's character generator. Its letters are strokes of
// Plot::strokes (from first_stroke, stroke_count of them), drawn in the stroke font.
struct Label {
  int pen = 1;
  Point origin;     // start of the baseline, plotter units
  Point run{1, 0};  // unit vector along the baseline
  // Sizes in plotter units; a negative one mirrors the lettering (a negative width or advance
  // also runs it backwards along run, a negative height turns it over the baseline).
  double height = 0;   // capital height
  double width = 0;    // width of one character body
  double advance = 0;  // distance from one character to the next
  double slant = 0;    // tangent of the lean of upright strokes (positive: to the right)
  std::string text;    // valid UTF-8 without control characters
  int length = 0;      // characters in text
  std::size_t first_stroke = 0;
  std::size_t stroke_count = 0;
};

struct Plot {
  Dialect dialect = Dialect::hpgl;
  Paper paper = Paper::a;
  SheetLayout layout;
  std::vector<Stroke> strokes;
  std::vector<Fill> fills;
  std::vector<Label> labels;
  Point last_position;             // where the pen was left, plotter units
  int skipped = 0;                 // commands and junk the plotter could not take
  int read_only = 0;               // commands taken that change nothing drawn here
  bool full = false;               // the picture reached its size bound; the rest was left out
  std::vector<std::string> notes;  // the first few of those, with their byte offsets
};

}  // namespace quillet::viewer
