// The plotter's pen mechanics: position, pen up/down, clipping at the reachable area and the
// input window, line types, fills and lettering in the stroke font.
#include "viewer/plot_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "viewer/stroke_font.h"
#include "viewer/text_clean.h"

namespace quillet::viewer {

namespace {

// Works outward from the pen's reach to the paper. For DM/PL paper A the limits are 10000 x 7000
// on an 11000 x 8500 sheet, so the margins are 500 and 750 and the sheet runs from (-500, -750) to
// (10500, 7750).
Rect around(Rect limits, double sheet_width, double sheet_height) {
  // The reachable area lies in the middle of the sheet, with equal margins on opposite sides.
  const double x_margin = (sheet_width - (limits.x_high - limits.x_low)) / 2;
  const double y_margin = (sheet_height - (limits.y_high - limits.y_low)) / 2;
  return {limits.x_low - x_margin, limits.y_low - y_margin, limits.x_high + x_margin,
          limits.y_high + y_margin};
}

// NaN is tested first because std::clamp would pass it through: each of its comparisons with NaN
// is false. Infinities end at the bound.
double held(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -PlotBuilder::position_bound, PlotBuilder::position_bound);
}

// Clips the segment a-b to r (Liang-Barsky): the parameters t0 <= t1 of the part inside, or
// false when nothing of it lies inside.
bool clip_range(Point a, Point b, const Rect& r, double& t0, double& t1) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  t0 = 0;
  t1 = 1;
  // p[k] is the movement towards the outside of edge k and q[k] the distance from a to that edge,
  // negative when a is already outside. For x from -10 to 30 and a rectangle from 0 to 20, the
  // left edge gives t0 = -10 / -40 = 0.25 and the right edge t1 = 30 / 40 = 0.75.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.x_low, r.x_high - a.x, a.y - r.y_low, r.y_high - a.y};
  for (int k = 0; k < 4; ++k) {
    // Parallel to this edge, or a segment of no length: there is no crossing to divide for, so the
    // segment is either wholly outside this edge or not limited by it.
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
  return true;
}

// Cuts the segment to r in place. An end that needs no cutting keeps its exact coordinates, which
// solid_line and add_line rely on when they compare points with ==.
bool clip(Point& a, Point& b, const Rect& r) {
  double t0 = 0;
  double t1 = 1;
  if (!clip_range(a, b, r, t0, t1)) return false;
  const Point start = a;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (t1 < 1) b = {start.x + t1 * dx, start.y + t1 * dy};
  if (t0 > 0) a = {start.x + t0 * dx, start.y + t0 * dy};
  return true;
}

// One ring clipped to a rectangle (Sutherland-Hodgman, edge by edge).
std::vector<Point> clip_ring(const std::vector<Point>& ring, const Rect& r) {
  std::vector<Point> current = ring;
  // One pass cuts the ring at one edge and leaves its result in current for the next pass. The
  // modulo closes the ring, and a ring that has become empty stays empty.
  const auto pass = [&](auto inside, auto cross) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < current.size(); ++i) {
      const Point p = current[i];
      const Point q = current[(i + 1) % current.size()];
      const bool p_in = inside(p);
      const bool q_in = inside(q);
      if (p_in) out.push_back(p);
      // cross runs only when p and q lie on different sides of the edge, so the divisions in at_x
      // and at_y never have a zero divisor.
      if (p_in != q_in) out.push_back(cross(p, q));
    }
    current = std::move(out);
  };
  const auto at_x = [](Point p, Point q, double x) {
    return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
  };
  const auto at_y = [](Point p, Point q, double y) {
    return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
  };
  pass([&](Point p) { return p.x >= r.x_low; },
       [&](Point p, Point q) { return at_x(p, q, r.x_low); });
  pass([&](Point p) { return p.x <= r.x_high; },
       [&](Point p, Point q) { return at_x(p, q, r.x_high); });
  pass([&](Point p) { return p.y >= r.y_low; },
       [&](Point p, Point q) { return at_y(p, q, r.y_low); });
  pass([&](Point p) { return p.y <= r.y_high; },
       [&](Point p, Point q) { return at_y(p, q, r.y_high); });
  return current;
}

// The plotter's line patterns, as shares of the pattern length: pen down, pen up, ...
const std::vector<double>& pattern_shares(int type) {
  static const std::vector<double> patterns[6] = {
      {0, 1},                          // 1: a dot at the start of each pattern
      {0.5, 0.5},                      // 2
      {0.7, 0.3},                      // 3
      {0.8, 0.1, 0, 0.1},              // 4: dash and dot
      {0.7, 0.1, 0.1, 0.1},            // 5: long and short dash
      {0.5, 0.1, 0.1, 0.1, 0.1, 0.1},  // 6: long and two short dashes
  };
  // Types outside 1 to 6 take the nearest pattern. Each pattern has an even number of shares
  // adding up to 1, so even indexes are pen down, odd ones pen up, and wrapping round goes from up
  // to down.
  return patterns[std::clamp(type, 1, 6) - 1];
}

// Code points of clean (valid) UTF-8.
std::vector<std::uint32_t> code_points(std::string_view text) {
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the sequence length, and 0x7F >> length keeps its payload bits: 0x1F,
    // 0x0F or 0x07 for two, three or four bytes. The bytes C3 A9 give 3, then (3 << 6) | 0x29 =
    // 0xE9.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    codes.push_back(code);
    i += length;
  }
  return codes;
}

}  // namespace

// Anything but DM/PL, Dialect::automatic included, gets the HP-GL sheet.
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

PlotBuilder::PlotBuilder(Dialect dialect, int first_pen, std::size_t point_bound)
    : pen_(first_pen), point_bound_(point_bound) {
  // automatic is settled as HP-GL here, so the finished plot always names a concrete dialect.
  plot_.dialect = dialect == Dialect::dmpl ? Dialect::dmpl : Dialect::hpgl;
  plot_.layout = sheet_layout(plot_.dialect, plot_.paper);
}

// Changes the clip area for what is drawn from now on; strokes already stored stay as they were
// clipped.
void PlotBuilder::set_paper(Paper paper) {
  plot_.paper = paper;
  plot_.layout = sheet_layout(plot_.dialect, paper);
  stroke_open_ = false;
}

// A stroke has a single pen, so a change of pen must end the open one. If the pen is down, the new
// one marks the paper at once.
void PlotBuilder::select_pen(int pen) {
  stroke_open_ = false;
  pen_ = pen;
  if (down_) put_pen_on_paper();
}

void PlotBuilder::pen_up() {
  down_ = false;
  stroke_open_ = false;
}

// A repeated pen-down leaves the open stroke alone. The first one places a dot, which becomes the
// first point of the polyline if a line follows.
void PlotBuilder::pen_down() {
  if (down_) return;
  down_ = true;
  put_pen_on_paper();
}

// Sets position and pen state without marking the paper: unlike pen_down, it adds no dot even when
// down is true.
void PlotBuilder::restore(Point position, bool down) {
  position_ = {held(position.x), held(position.y)};
  down_ = down;
  stroke_open_ = false;
}

void PlotBuilder::set_window(std::optional<Rect> window) {
  window_ = window;
  stroke_open_ = false;
}

// No type means solid lines, type 0 only a dot at the end of each move, and other types a pattern.
// Setting a type restarts the pattern from its beginning, even if it is the same type again.
void PlotBuilder::set_line_type(std::optional<int> type, double pattern_length) {
  line_type_ = type;
  pattern_.clear();
  phase_ = 0;
  stroke_open_ = false;
  if (!type || *type == 0) return;
  pattern_length_ = std::clamp(pattern_length, min_pattern, position_bound);
  for (const double share : pattern_shares(*type)) pattern_.push_back(share * pattern_length_);
}

// The window can only narrow the reachable area. If the two do not overlap, the result has a low
// side above its high side, so callers must treat such a rectangle as empty.
Rect PlotBuilder::clip_rect() const {
  Rect r = plot_.layout.limits;
  if (window_) {
    r.x_low = std::max(r.x_low, window_->x_low);
    r.y_low = std::max(r.y_low, window_->y_low);
    r.x_high = std::min(r.x_high, window_->x_high);
    r.y_high = std::min(r.y_high, window_->y_high);
  }
  return r;
}

// Reserves points in the picture's budget, all or nothing. With a bound of 100 and 98 used, two
// more fit, while three set full. From then on every request fails, even a small one, and the note
// is not repeated.
bool PlotBuilder::room(std::size_t points) {
  if (plot_.full) return false;
  if (points <= point_bound_ - std::min(points_, point_bound_)) {
    points_ += points;
    return true;
  }
  plot_.full = true;
  note("the picture reached " + std::to_string(point_bound_) +
       " points; what the stream draws after that is left out");
  return false;
}

void PlotBuilder::put_pen_on_paper() {
  stroke_open_ = false;
  // Without a pen the position and the down state still change, but nothing is drawn; the note
  // comes only once.
  if (pen_ <= 0) {
    if (!warned_no_pen_) {
      warned_no_pen_ = true;
      note("the pen went down with no pen chosen; nothing is drawn until a pen is chosen");
    }
    return;
  }
  add_dot(position_);
}

void PlotBuilder::add_dot(Point p) {
  const Rect r = clip_rect();
  // The pen already rests on this point. Without this test a patterned line that starts with a dot
  // would store a second one where pen_down has just put its own.
  if (stroke_open_ && !plot_.strokes.empty() && plot_.strokes.back().points.back() == p) return;
  stroke_open_ = false;
  if (!r.contains(p) || r.x_low > r.x_high || r.y_low > r.y_high || !room(1)) return;
  plot_.strokes.push_back({pen_, {p}});
  // Left open so that add_line can extend the dot into a polyline; callers that want a lone dot
  // close it themselves.
  stroke_open_ = true;
}

void PlotBuilder::add_line(Point a, Point b) {
  // A line joins the open stroke only if it starts exactly at its last point. That costs one point
  // instead of two and keeps a connected path in one stroke. A start moved by clipping does not
  // match and so begins a new stroke.
  if (stroke_open_ && !plot_.strokes.empty() && a == plot_.strokes.back().points.back()) {
    if (!(b == a) && room(1)) plot_.strokes.back().points.push_back(b);
  } else if (room(2)) {
    plot_.strokes.push_back({pen_, {a, b}});
  } else {
    stroke_open_ = false;
    return;
  }
  stroke_open_ = true;
}

void PlotBuilder::solid_line(Point a, Point b) {
  const Point target = b;
  if (!clip(a, b, clip_rect())) {
    stroke_open_ = false;
    return;
  }
  add_line(a, b);
  // Clipped at the far end: the pen left the clip area, the next line starts afresh.
  if (!(b == target)) stroke_open_ = false;
}

// Draws a line in the current pattern and carries the pattern on to the next line through phase_.
// With type 2 and a length of 100, a line of 120 gives a dash from 0 to 50, a gap to 100 and a
// dash to 120. phase_ is then 20, so the next line begins with the remaining 30 of that dash.
void PlotBuilder::dashed_line(Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return;
  double t0 = 0;
  double t1 = 1;
  const bool visible = clip_range(a, b, clip_rect(), t0, t1);
  const double start_phase = phase_;
  // Advanced by the whole length before the visibility test, so that hidden parts use up the
  // pattern too and the dashes do not shift with the window.
  phase_ = std::fmod(phase_ + length, pattern_length_);
  stroke_open_ = stroke_open_ && visible && t0 == 0;
  if (!visible) return;
  const auto at = [&](double s) {
    // Returns b itself at the end, free of rounding, so the next line's start equals the last
    // stored point and a dash can run round a corner.
    if (s >= length) return b;
    return Point{a.x + dx * s / length, a.y + dy * s / length};
  };
  // Walk the pattern from where the visible part begins.
  const double begin = t0 * length;
  const double end = t1 * length;
  double in_pattern = std::fmod(start_phase + begin, pattern_length_);
  std::size_t element = 0;
  // The comparison is strict, so at phase 0 an element of length zero is not passed over and its
  // dot gets drawn. The last element is never subtracted, which keeps the index in range if
  // rounding leaves a remainder.
  while (element + 1 < pattern_.size() && in_pattern > pattern_[element]) {
    in_pattern -= pattern_[element];
    ++element;
  }
  double s = begin;
  while (!plot_.full) {
    const double element_end = s + std::max(pattern_[element] - in_pattern, 0.0);
    const double piece_end = std::min(end, element_end);
    if (element % 2 != 0) {
      stroke_open_ = false;  // pen up
    } else if (pattern_[element] == 0) {
      add_dot(at(s));
      stroke_open_ = false;
    } else if (piece_end > s) {
      add_line(at(s), at(piece_end));
    }
    // A line that ends exactly at the end of an element stops here. The next element, perhaps a
    // dot, is left to the next line, whose phase begins there.
    if (element_end >= end) break;
    s = element_end;
    in_pattern = 0;
    element = (element + 1) % pattern_.size();
  }
  if (t1 < 1) stroke_open_ = false;
}

// The position becomes the full target even when the line to it is clipped, so later lines start
// from where the stream sent the pen and not from the edge of the clip area.
void PlotBuilder::move_to(Point target) {
  target = {held(target.x), held(target.y)};
  if (!down_ || pen_ <= 0) {
    position_ = target;
    stroke_open_ = false;
    return;
  }
  const Point from = position_;
  position_ = target;
  if (!line_type_) {
    solid_line(from, target);
  } else if (*line_type_ == 0) {
    add_dot(target);
    stroke_open_ = false;
  } else {
    dashed_line(from, target);
  }
}

// Moves without drawing and leaves the pen state alone; if the pen is down, the next move_to draws
// from here as a new stroke.
void PlotBuilder::jump_to(Point target) {
  position_ = {held(target.x), held(target.y)};
  stroke_open_ = false;
}

// Fills in the current pen without moving it. Solid fills are stored as clipped rings, hatching as
// strokes; cross hatching is a second set of lines at 90 degrees to the first.
void PlotBuilder::fill(const std::vector<std::vector<Point>>& rings, const FillStyle& style) {
  if (pen_ <= 0) return;
  stroke_open_ = false;
  if (style.kind == FillKind::solid) {
    const Rect r = clip_rect();
    if (r.x_low > r.x_high || r.y_low > r.y_high) return;
    Fill fill{pen_, {}};
    for (const std::vector<Point>& ring : rings) {
      if (ring.size() < 3) continue;
      std::vector<Point> clipped = clip_ring(ring, r);
      // A ring that is clipped away or does not fit the budget is left out alone; the rings
      // already taken are still stored.
      if (clipped.size() < 3 || !room(clipped.size())) continue;
      fill.rings.push_back(std::move(clipped));
    }
    if (!fill.rings.empty()) plot_.fills.push_back(std::move(fill));
    return;
  }
  const double spacing = std::max(std::fabs(style.spacing), min_pattern);
  hatch(rings, spacing, style.angle);
  if (style.kind == FillKind::cross_hatch) hatch(rings, spacing, style.angle + 90);
  stroke_open_ = false;
}

// Finds where the ring edges cross a family of parallel lines, sorts the crossings along each line
// and joins them in pairs. The lines are counted from the plotter's origin and not from the shape,
// so neighbouring areas with the same spacing and angle line up. They are drawn solid whatever the
// line type.
void PlotBuilder::hatch(const std::vector<std::vector<Point>>& rings, double spacing,
                        double angle) {
  const double radians = std::fmod(angle, 360.0) * std::numbers::pi / 180;
  // Whole quarter turns exactly, so lines along an edge fall on it.
  const auto snapped = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; };
  const double c = snapped(std::cos(radians));
  const double s = snapped(std::sin(radians));
  // (u, v): u along the hatch lines, v across them; line k lies at v = k * spacing.
  const auto v_of = [&](Point p) { return -p.x * s + p.y * c; };
  const auto u_of = [&](Point p) { return p.x * c + p.y * s; };
  const Rect r = clip_rect();
  if (r.x_low > r.x_high || r.y_low > r.y_high) return;
  double v_low = position_bound * 4;
  double v_high = -position_bound * 4;
  for (const Point corner : {Point{r.x_low, r.y_low}, Point{r.x_high, r.y_low},
                             Point{r.x_low, r.y_high}, Point{r.x_high, r.y_high}}) {
    v_low = std::min(v_low, v_of(corner));
    v_high = std::max(v_high, v_of(corner));
  }
  // Only lines that can meet the clip area are considered. This drops whole lines, never single
  // crossings, so the pairing on the remaining lines stays intact.
  const double k_low = std::ceil(v_low / spacing);
  const double k_high = std::floor(v_high / spacing);
  if (k_low > k_high) return;
  // Each edge crosses the lines with v in [min, max) of its ends: first count, then collect.
  struct Crossing {
    double k;
    double u;
  };
  const auto lines_of = [&](Point p, Point q, double& first, double& last) {
    const double vp = v_of(p);
    const double vq = v_of(q);
    if (vp == vq) return false;
    first = std::max(k_low, std::ceil(std::min(vp, vq) / spacing));
    last = std::min(k_high, std::ceil(std::max(vp, vq) / spacing) - 1);
    return first <= last;
  };
  // Counted as a double and checked against the bound before anything is allocated, because large
  // shapes with fine spacing could ask for a huge number of crossings.
  double total = 0;
  for (const std::vector<Point>& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      double first = 0;
      double last = 0;
      if (lines_of(ring[i], ring[(i + 1) % ring.size()], first, last)) total += last - first + 1;
    }
  }
  if (total == 0) return;
  if (total > static_cast<double>(point_bound_)) {
    room(point_bound_ + 1);  // more than the picture may hold: full
    return;
  }
  if (!room(static_cast<std::size_t>(total))) return;
  std::vector<Crossing> crossings;
  crossings.reserve(static_cast<std::size_t>(total));
  for (const std::vector<Point>& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point p = ring[i];
      const Point q = ring[(i + 1) % ring.size()];
      double first = 0;
      double last = 0;
      if (!lines_of(p, q, first, last)) continue;
      const double vp = v_of(p);
      const double vq = v_of(q);
      const double up = u_of(p);
      const double uq = u_of(q);
      for (double k = first; k <= last; ++k) {
        const double t = (k * spacing - vp) / (vq - vp);
        crossings.push_back({k, up + (uq - up) * t});
      }
    }
  }
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) {
    return x.k != y.k ? x.k < y.k : x.u < y.u;
  });
  // The reservation only proved that the points fit. It is given back because add_line reserves
  // again, and each pair of crossings draws at most two points, so the budget cannot run out
  // halfway.
  points_ -= std::min(points_, static_cast<std::size_t>(total));  // counted again as drawn
  // Neighbours in sorted order bound the inside by the even-odd rule: crossings at u = 0, 10, 20
  // and 30 draw 0 to 10 and 20 to 30 and leave the hole between them empty. The extra ++i steps
  // over the second of a pair.
  for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
    if (crossings[i].k != crossings[i + 1].k) continue;
    const double v = crossings[i].k * spacing;
    // Turns (u, v) back into plotter coordinates, the inverse of u_of and v_of.
    Point a{crossings[i].u * c - v * s, crossings[i].u * s + v * c};
    Point b{crossings[i + 1].u * c - v * s, crossings[i + 1].u * s + v * c};
    ++i;
    stroke_open_ = false;
    if (clip(a, b, r)) add_line(a, b);
  }
  stroke_open_ = false;
}

// Draws text from the current position as strokes and records it as a label, then moves the pen
// past it. The move happens even with no pen chosen or with the label limit reached; only text
// that is empty after cleaning leaves the pen where it is.
void PlotBuilder::letter(std::string_view raw, const LetteringStyle& style) {
  CleanText clean = clean_text(raw);
  if (clean.length == 0) return;
  const int length = clean.length;  // the pen moves past every character
  if (clean.length > max_label_characters) {
    // Cut at the start of character max_label_characters + 1 (never inside a UTF-8 sequence).
    std::size_t at = 0;
    for (int n = 0; n < max_label_characters && at < clean.text.size(); ++n) {
      ++at;
      while (at < clean.text.size() &&
             (static_cast<unsigned char>(clean.text[at]) & 0xC0) == 0x80) {
        ++at;
      }
    }
    clean.text.resize(at);
    clean.length = max_label_characters;
    note("a label of " + std::to_string(length) + " characters: only its first " +
         std::to_string(max_label_characters) + " are drawn");
  }
  const Point origin = position_;
  const double height = std::clamp(style.height, -position_bound, position_bound);
  const double width = std::clamp(style.width, -position_bound, position_bound);
  const double advance = std::clamp(style.advance, -position_bound, position_bound);
  const double slant = std::isfinite(style.slant) ? std::clamp(style.slant, -100.0, 100.0) : 0;
  const Point run = style.run;
  // The baseline direction turned a quarter to the left: run (1, 0) gives up (0, 1).
  const Point up{-run.y, run.x};
  if (pen_ > 0 && plot_.labels.size() >= max_labels) {
    if (!labels_full_)
      note("more than " + std::to_string(max_labels) + " labels: later ones are left out");
    labels_full_ = true;
  } else if (pen_ > 0) {
    Label label;
    label.pen = pen_;
    label.origin = origin;
    label.run = run;
    label.height = height;
    label.width = width;
    label.advance = advance;
    label.slant = slant;
    // The label finds its letters by index, so the open stroke must be closed before drawing;
    // otherwise the first letter could extend an earlier stroke outside the range.
    label.first_stroke = plot_.strokes.size();
    const std::vector<std::uint32_t> codes = code_points(clean.text);
    const Rect r = clip_rect();
    // How far a glyph point lies from its character's origin, at most.
    const double reach = (std::fabs(width) + std::fabs(height) * (1 + std::fabs(slant))) * 1.5;
    stroke_open_ = false;
    for (std::size_t i = 0; i < codes.size() && !plot_.full; ++i) {
      const double along = advance * static_cast<double>(i);
      const Point at{origin.x + run.x * along, origin.y + run.y * along};
      // Characters that cannot touch the clip area are passed over before their glyph is looked
      // up. They still count in the label's text and length.
      if (at.x + reach < r.x_low || at.x - reach > r.x_high || at.y + reach < r.y_low ||
          at.y - reach > r.y_high) {
        continue;
      }
      // Scales a glyph point to the label's size, leans it in proportion to its height, then turns
      // it onto the baseline. With a height of 200 and a slant of 0.5, a point at glyph_height
      // moves 100 to the side.
      const auto place = [&](GlyphPoint g) {
        const double ly = g.y * height / glyph_height;
        const double lx = g.x * width / glyph_width + ly * slant;
        return Point{at.x + run.x * lx + up.x * ly, at.y + run.y * lx + up.y * ly};
      };
      for (const std::vector<GlyphPoint>& stroke : glyph_of(codes[i])) {
        stroke_open_ = false;
        if (stroke.size() == 1) {
          add_dot(place(stroke[0]));
          continue;
        }
        for (std::size_t k = 1; k < stroke.size(); ++k)
          solid_line(place(stroke[k - 1]), place(stroke[k]));
      }
    }
    stroke_open_ = false;
    label.stroke_count = plot_.strokes.size() - label.first_stroke;
    label.text = std::move(clean.text);
    label.length = clean.length;
    plot_.labels.push_back(std::move(label));
  }
  // Uses the full character count, not the cut one, so what follows a shortened label stays in
  // place. Five characters with an advance of 100 move the pen 500 along run; a negative advance
  // moves it backwards.
  const double distance = advance * length;
  jump_to({origin.x + run.x * distance, origin.y + run.y * distance});
}

// The count always rises, while the text is kept only as long as there is room among the notes.
// skip, read_only and note share that one limit.
void PlotBuilder::skip(std::size_t offset, std::string_view what) {
  ++plot_.skipped;
  if (plot_.notes.size() < max_notes) {
    plot_.notes.push_back("at byte " + std::to_string(offset) + ": " + std::string(what));
  }
}

void PlotBuilder::read_only(std::size_t offset, std::string_view what) {
  ++plot_.read_only;
  if (plot_.notes.size() < max_notes) {
    plot_.notes.push_back("at byte " + std::to_string(offset) + ": " + std::string(what));
  }
}

void PlotBuilder::note(std::string_view what) {
  if (plot_.notes.size() < max_notes) plot_.notes.emplace_back(what);
}

// Call this last, on an expiring builder: the plot is moved out, and last_position is filled in
// only here.
Plot PlotBuilder::finish() && {
  plot_.last_position = position_;
  return std::move(plot_);
}

}  // namespace quillet::viewer
