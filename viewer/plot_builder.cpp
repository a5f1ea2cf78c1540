// The plotter's pen mechanics: position, pen up/down, clipping at the reachable area, lettering.
#include "viewer/plot_builder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "viewer/text_clean.h"

namespace quillet::viewer {

namespace {

Rect around(Rect limits, double sheet_width, double sheet_height) {
  // The reachable area lies in the middle of the sheet, with equal margins on opposite sides.
  const double x_margin = (sheet_width - (limits.x_high - limits.x_low)) / 2;
  const double y_margin = (sheet_height - (limits.y_high - limits.y_low)) / 2;
  return {limits.x_low - x_margin, limits.y_low - y_margin, limits.x_high + x_margin,
          limits.y_high + y_margin};
}

double held(double v) {
  return std::clamp(v, -PlotBuilder::position_bound, PlotBuilder::position_bound);
}

// Clips the segment a-b to r (Liang-Barsky); false when nothing of it lies inside.
bool clip(Point& a, Point& b, const Rect& r) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  double t0 = 0;
  double t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.x_low, r.x_high - a.x, a.y - r.y_low, r.y_high - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const Point start = a;
  if (t1 < 1) b = {start.x + t1 * dx, start.y + t1 * dy};
  if (t0 > 0) a = {start.x + t0 * dx, start.y + t0 * dy};
  return true;
}

}  // namespace

SheetLayout sheet_layout(Dialect dialect, Paper paper) {
  if (dialect == Dialect::dmpl) {
    if (paper == Paper::b) {
      const Rect limits{0, 0, 15000, 10000};
      return {around(limits, 17000, 11000), limits, 1000};
    }
    const Rect limits{0, 0, 10000, 7000};
    return {around(limits, 11000, 8500), limits, 1000};
  }
  if (paper == Paper::b) {
    const Rect limits{0, 0, 16640, 10365};
    return {around(limits, 17 * 1016, 11 * 1016), limits, 1016};
  }
  const Rect limits{0, 0, 10365, 7962};
  return {around(limits, 11 * 1016, 8.5 * 1016), limits, 1016};
}

PlotBuilder::PlotBuilder(Dialect dialect, int first_pen) : pen_(first_pen) {
  plot_.dialect = dialect == Dialect::dmpl ? Dialect::dmpl : Dialect::hpgl;
  plot_.layout = sheet_layout(plot_.dialect, plot_.paper);
}

void PlotBuilder::set_paper(Paper paper) {
  plot_.paper = paper;
  plot_.layout = sheet_layout(plot_.dialect, paper);
  stroke_open_ = false;
}

void PlotBuilder::select_pen(int pen) {
  stroke_open_ = false;
  pen_ = pen;
  if (down_) put_pen_on_paper();
}

void PlotBuilder::pen_up() {
  down_ = false;
  stroke_open_ = false;
}

void PlotBuilder::pen_down() {
  if (down_) return;
  down_ = true;
  put_pen_on_paper();
}

void PlotBuilder::put_pen_on_paper() {
  stroke_open_ = false;
  if (pen_ <= 0) {
    if (!warned_no_pen_) {
      warned_no_pen_ = true;
      note("the pen went down with no pen chosen; nothing is drawn until a pen is chosen");
    }
    return;
  }
  if (!plot_.layout.limits.contains(position_)) return;
  plot_.strokes.push_back({pen_, {position_}});
  stroke_open_ = true;
}

void PlotBuilder::move_to(Point target) {
  target = {held(target.x), held(target.y)};
  if (!down_ || pen_ <= 0) {
    position_ = target;
    stroke_open_ = false;
    return;
  }
  Point a = position_;
  Point b = target;
  position_ = target;
  if (!clip(a, b, plot_.layout.limits)) {
    stroke_open_ = false;
    return;
  }
  if (stroke_open_ && a == plot_.strokes.back().points.back()) {
    if (!(b == a)) plot_.strokes.back().points.push_back(b);
  } else {
    plot_.strokes.push_back({pen_, {a, b}});
  }
  // Clipped at the far end: the pen left the reachable area, the next line starts afresh.
  stroke_open_ = b == target;
}

void PlotBuilder::jump_to(Point target) {
  position_ = {held(target.x), held(target.y)};
  stroke_open_ = false;
}

void PlotBuilder::letter(std::string_view raw, const LetteringStyle& style) {
  CleanText clean = clean_text(raw);
  if (clean.length == 0) return;
  const Point origin = position_;
  if (pen_ > 0) {
    Label label;
    label.pen = pen_;
    label.origin = origin;
    label.run = style.run;
    label.height = std::clamp(style.height, -position_bound, position_bound);
    label.width = std::clamp(style.width, -position_bound, position_bound);
    label.advance = std::clamp(style.advance, -position_bound, position_bound);
    label.text = std::move(clean.text);
    label.length = clean.length;
    plot_.labels.push_back(std::move(label));
  }
  const double distance = std::clamp(style.advance, -position_bound, position_bound) * clean.length;
  jump_to({origin.x + style.run.x * distance, origin.y + style.run.y * distance});
}

void PlotBuilder::skip(std::size_t offset, std::string_view what) {
  ++plot_.skipped;
  if (plot_.notes.size() < max_notes) {
    plot_.notes.push_back("at byte " + std::to_string(offset) + ": " + std::string(what));
  }
}

void PlotBuilder::note(std::string_view what) {
  if (plot_.notes.size() < max_notes) plot_.notes.emplace_back(what);
}

Plot PlotBuilder::finish() && {
  plot_.last_position = position_;
  return std::move(plot_);
}

}  // namespace quillet::viewer
