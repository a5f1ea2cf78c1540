// Reading an HP-GL stream: two-letter commands, their numbers, scaling, figures, polygons and
// labels, as a 7475A-class pen plotter takes them.
#include "viewer/hpgl_reader.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/stream_scan.h"
#include "viewer/text_clean.h"

namespace quillet::viewer {

namespace {

constexpr char etx = '\x03';
constexpr double units_per_cm = 400;  // 0.025 mm plotter units
constexpr double default_chord = 5;   // degrees
// The polygon buffer holds at most this many points; more are refused with a note.
constexpr std::size_t polygon_capacity = 100'000;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The chord angle as the plotter takes it: its magnitude, between half a degree and 180.
double chord_angle(double given) { return std::clamp(std::fabs(given), 0.5, 180.0); }

// Points of an arc of sweep degrees from start_angle on a circle of radius r around (0, 0), in
// chords of at most chord degrees; the first point (at start_angle) is left out.
std::vector<Point> arc_offsets(double r, double start_angle, double sweep, double chord) {
  sweep = std::clamp(sweep, -360.0, 360.0);
  const int chords = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord - 1e-9)));
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(chords));
  for (int k = 1; k <= chords; ++k) {
    const double a = radians(start_angle + sweep * k / chords);
    points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return points;
}

class HpglReader {
 public:
  HpglReader(std::string_view stream, PlotBuilder& builder) : in_(stream), out_(builder) {
    initialize();
  }

  void run() {
    while (!in_.at_end()) {
      const char c = in_.peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
        in_.advance();
      } else if (is_letter(c) && is_letter(in_.peek(1))) {
        command();
      } else {
        junk();
      }
    }
  }

 private:
  // Bytes that cannot start a command: skipped up to the next letter or terminator, one count.
  void junk() {
    const std::size_t start = in_.offset();
    in_.advance();  // the first may be a lone letter
    while (!in_.at_end() && !is_letter(in_.peek()) && in_.peek() != ';') in_.advance();
    out_.skip(start, "bytes that are no command");
  }

  using Numbers = std::vector<double>;
  // Carries out one command with its numbers; false when this plotter does not take it in that
  // form.
  using Handler = bool (HpglReader::*)(const Numbers&);
  struct Command {
    std::string_view mnemonic;
    Handler handler;
  };

 public:
  // The commands that take numbers. LB and DT take text instead (see command()).
  static std::span<const Command> command_table() {
    static constexpr Command commands[] = {
        {"IN", &HpglReader::initialize},
        {"DF", &HpglReader::defaults},
        {"IP", &HpglReader::scaling_points},
        {"SC", &HpglReader::scale},
        {"IW", &HpglReader::input_window},
        {"PS", &HpglReader::paper_size},
        {"VS", &HpglReader::velocity},
        {"SP", &HpglReader::select_pen},
        {"PU", &HpglReader::pen_up},
        {"PD", &HpglReader::pen_down},
        {"PA", &HpglReader::plot_absolute},
        {"PR", &HpglReader::plot_relative},
        {"CI", &HpglReader::circle},
        {"AA", &HpglReader::arc_absolute},
        {"AR", &HpglReader::arc_relative},
        {"EA", &HpglReader::edge_rectangle_absolute},
        {"ER", &HpglReader::edge_rectangle_relative},
        {"RA", &HpglReader::fill_rectangle_absolute},
        {"RR", &HpglReader::fill_rectangle_relative},
        {"WG", &HpglReader::fill_wedge},
        {"EW", &HpglReader::edge_wedge},
        {"PM", &HpglReader::polygon_mode},
        {"EP", &HpglReader::edge_polygon},
        {"FP", &HpglReader::fill_polygon},
        {"FT", &HpglReader::fill_type},
        {"LT", &HpglReader::line_type},
        {"XT", &HpglReader::x_tick},
        {"YT", &HpglReader::y_tick},
        {"TL", &HpglReader::tick_length},
        {"SI", &HpglReader::absolute_size},
        {"SR", &HpglReader::relative_size},
        {"SL", &HpglReader::character_slant},
        {"DI", &HpglReader::direction},
        {"DR", &HpglReader::relative_direction},
        {"CP", &HpglReader::character_plot},
        {"LO", &HpglReader::label_origin},
        {"ES", &HpglReader::extra_space},
        {"UC", &HpglReader::user_character},
    };
    return commands;
  }
  // Taken and counted; nothing on the sheet changes (other character sets, pen thickness and
  // width, the plotter's answers, paper handling).
  static constexpr std::string_view read_only_commands[] = {
      "CS", "CA", "SS", "SA", "PT", "PW", "WU", "NP", "IM", "AF", "AH", "PG",
      "OA", "OC", "OD", "OE", "OF", "OH", "OI", "OO", "OP", "OS", "OW"};

 private:
  static const Command* find_command(std::string_view mnemonic) {
    for (const Command& c : command_table()) {
      if (c.mnemonic == mnemonic) return &c;
    }
    return nullptr;
  }

  void command() {
    const std::size_t start = in_.offset();
    const std::string name{upper(in_.peek()), upper(in_.peek(1))};
    in_.advance(2);
    if (name == "LB") {
      label(start);
      return;
    }
    if (name == "DT") {
      label_terminator(start);
      return;
    }
    Numbers args;
    const bool good = in_.read_numbers(args);
    if (in_.peek() == ';') in_.advance();
    if (!good) {
      out_.skip(start, name + " with a bad or out-of-range number");
      return;
    }
    const Command* c = find_command(name);
    if (c == nullptr) {
      if (std::find(std::begin(read_only_commands), std::end(read_only_commands), name) !=
          std::end(read_only_commands)) {
        out_.read_only(start, name + " read; it changes nothing drawn here");
      } else {
        out_.skip(start, "unknown command " + name);
      }
      return;
    }
    if (polygon_ && !allowed_in_polygon_mode(name)) {
      out_.skip(start, name + " inside polygon mode (PM 0 ... PM 2)");
      return;
    }
    if (!(this->*c->handler)(args)) {
      out_.skip(start, name + " with " + std::to_string(args.size()) +
                           " number(s) out of its range or form");
    }
  }

  static bool allowed_in_polygon_mode(std::string_view name) {
    for (std::string_view ok :
         {"PU", "PD", "PA", "PR", "CI", "AA", "AR", "PM", "SP", "VS", "LT", "FT", "SC", "IP"}) {
      if (name == ok) return true;
    }
    return false;
  }

  // --- Scaling -------------------------------------------------------------------------------

  bool scale(const Numbers& a) {
    if (a.empty()) {
      scaling_ = false;
      return true;
    }
    // Ranges so narrow that a step would leave every finite number are refused.
    if (a.size() != 4 || std::fabs(a[1] - a[0]) < 1e-6 || std::fabs(a[3] - a[2]) < 1e-6) {
      return false;
    }
    scaling_ = true;
    x_min_ = a[0];
    x_max_ = a[1];
    y_min_ = a[2];
    y_max_ = a[3];
    return true;
  }

  bool scaling_points(const Numbers& a) {
    if (a.empty()) {
      default_scaling_points();
      return true;
    }
    if (a.size() == 2) {  // P1 moves, P2 keeps its distance from it
      const Point size{p2_.x - p1_.x, p2_.y - p1_.y};
      p1_ = {a[0], a[1]};
      p2_ = {a[0] + size.x, a[1] + size.y};
      return true;
    }
    if (a.size() != 4 || a[0] == a[2] || a[1] == a[3]) return false;
    p1_ = {a[0], a[1]};
    p2_ = {a[2], a[3]};
    return true;
  }

  // IW: the input window, in plotter units; without numbers the whole reach again.
  bool input_window(const Numbers& a) {
    if (a.empty()) {
      out_.set_window(std::nullopt);
      return true;
    }
    if (a.size() != 4) return false;
    out_.set_window(Rect{std::min(a[0], a[2]), std::min(a[1], a[3]), std::max(a[0], a[2]),
                         std::max(a[1], a[3])});
    return true;
  }

  Point to_plotter(Point user) const {
    if (!scaling_) return user;
    return {p1_.x + (user.x - x_min_) * (p2_.x - p1_.x) / (x_max_ - x_min_),
            p1_.y + (user.y - y_min_) * (p2_.y - p1_.y) / (y_max_ - y_min_)};
  }

  Point scale_step(Point user) const {
    if (!scaling_) return user;
    return {user.x * (p2_.x - p1_.x) / (x_max_ - x_min_),
            user.y * (p2_.y - p1_.y) / (y_max_ - y_min_)};
  }

  Point unscale_step(Point plotter) const {
    if (!scaling_) return plotter;
    return {plotter.x * (x_max_ - x_min_) / (p2_.x - p1_.x),
            plotter.y * (y_max_ - y_min_) / (p2_.y - p1_.y)};
  }

  double diagonal() const { return std::hypot(p2_.x - p1_.x, p2_.y - p1_.y); }

  // --- Pen and moves -------------------------------------------------------------------------

  bool paper_size(const Numbers& a) {
    if (a.size() != 1) return false;
    if (a[0] == 4) {
      out_.set_paper(Paper::a);
    } else if (a[0] == 0) {
      out_.set_paper(Paper::b);
    } else {
      return false;
    }
    return true;
  }

  // The pen speed changes nothing on the sheet.
  bool velocity(const Numbers& a) { return a.size() <= 1; }

  bool select_pen(const Numbers& a) {
    if (a.empty()) {
      out_.select_pen(0);
      return true;
    }
    if (a.size() != 1 || a[0] < 0 || a[0] >= 256) return false;
    out_.select_pen(static_cast<int>(a[0]));
    return true;
  }

  bool pen_up(const Numbers& a) {
    if (polygon_) {
      polygon_down_ = false;
    } else {
      out_.pen_up();
    }
    return moves(a);
  }

  bool pen_down(const Numbers& a) {
    if (polygon_) {
      polygon_down_ = true;
    } else {
      out_.pen_down();
    }
    return moves(a);
  }

  bool plot_absolute(const Numbers& a) {
    absolute_ = true;
    return moves(a);
  }

  bool plot_relative(const Numbers& a) {
    absolute_ = false;
    return moves(a);
  }

  // Pairs of coordinates after PU, PD, PA or PR: one move each, absolute or relative.
  bool moves(const std::vector<double>& a) {
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
      const Point here = out_.position();
      if (absolute_) {
        go_to(to_plotter({a[i], a[i + 1]}));
      } else {
        const Point step = scale_step({a[i], a[i + 1]});
        go_to({here.x + step.x, here.y + step.y});
      }
    }
    return a.size() % 2 == 0;
  }

  // A move of the pen: drawn (when down), or in polygon mode kept in the polygon buffer.
  void go_to(Point target) {
    if (!polygon_) {
      out_.move_to(target);
      return;
    }
    out_.jump_to(target);
    if (!polygon_down_ || rings_.empty()) rings_.emplace_back();
    add_polygon_point(out_.position());
  }

  void add_polygon_point(Point p) {
    if (polygon_points_ >= polygon_capacity) {
      if (!polygon_full_) out_.note("the polygon buffer is full; further points are left out");
      polygon_full_ = true;
      return;
    }
    ++polygon_points_;
    if (!rings_.back().empty() && rings_.back().back() == p) return;
    rings_.back().push_back(p);
  }

  // A figure drawn with the pen down from its first point, after which the pen goes back to
  // where it was, up or down as it was. In polygon mode the figure is a ring of the buffer.
  void figure(const std::vector<Point>& points) {
    if (points.empty()) return;
    if (polygon_) {
      rings_.emplace_back();
      for (const Point& p : points) add_polygon_point(p);
      rings_.emplace_back();
      if (!polygon_full_) add_polygon_point(out_.position());
      return;
    }
    const Point here = out_.position();
    const bool was_down = out_.is_down();
    out_.pen_up();
    out_.move_to(points[0]);
    out_.pen_down();
    for (std::size_t i = 1; i < points.size(); ++i) out_.move_to(points[i]);
    out_.pen_up();
    out_.restore(here, was_down);
  }

  // --- Circles, arcs, rectangles, wedges ---------------------------------------------------

  // CI r[,chord]: a circle around the pen, drawn pen down from angle 0 (180 for a negative
  // radius); the pen comes back to the centre.
  bool circle(const Numbers& a) {
    if (a.empty() || a.size() > 2) return false;
    const double chord = a.size() == 2 ? chord_angle(a[1]) : default_chord;
    const Point centre = out_.position();
    std::vector<Point> points{offset(centre, {a[0], 0})};
    for (const Point& p : arc_offsets(a[0], 0, 360, chord)) points.push_back(offset(centre, p));
    figure(points);
    return true;
  }

  Point offset(Point centre, Point user_step) const {
    const Point step = scale_step(user_step);
    return {centre.x + step.x, centre.y + step.y};
  }

  // AA x,y,sweep[,chord] and AR: an arc from the pen around a centre, with the pen as it is.
  bool arc(Point centre, const Numbers& a) {
    const double chord = a.size() == 4 ? chord_angle(a[3]) : default_chord;
    const Point from = unscale_step({out_.position().x - centre.x, out_.position().y - centre.y});
    const double r = std::hypot(from.x, from.y);
    const double start = std::atan2(from.y, from.x) * 180 / std::numbers::pi;
    for (const Point& p : arc_offsets(r, start, a[2], chord)) go_to(offset(centre, p));
    return true;
  }

  bool arc_absolute(const Numbers& a) {
    if (a.size() != 3 && a.size() != 4) return false;
    return arc(to_plotter({a[0], a[1]}), a);
  }

  bool arc_relative(const Numbers& a) {
    if (a.size() != 3 && a.size() != 4) return false;
    return arc(offset(out_.position(), {a[0], a[1]}), a);
  }

  std::vector<Point> rectangle(Point corner) const {
    const Point p = out_.position();
    return {p, {corner.x, p.y}, corner, {p.x, corner.y}, p};
  }

  bool edge_rectangle_absolute(const Numbers& a) {
    if (a.size() != 2) return false;
    figure(rectangle(to_plotter({a[0], a[1]})));
    return true;
  }

  bool edge_rectangle_relative(const Numbers& a) {
    if (a.size() != 2) return false;
    figure(rectangle(offset(out_.position(), {a[0], a[1]})));
    return true;
  }

  bool fill_rectangle_absolute(const Numbers& a) {
    if (a.size() != 2) return false;
    out_.fill({rectangle(to_plotter({a[0], a[1]}))}, fill_style());
    return true;
  }

  bool fill_rectangle_relative(const Numbers& a) {
    if (a.size() != 2) return false;
    out_.fill({rectangle(offset(out_.position(), {a[0], a[1]}))}, fill_style());
    return true;
  }

  // WG and EW r,start,sweep[,chord]: a wedge around the pen; a sweep of a full turn or more is
  // the whole circle.
  std::vector<Point> wedge(const Numbers& a) const {
    const double chord = a.size() == 4 ? chord_angle(a[3]) : default_chord;
    const Point centre = out_.position();
    const double r = a[0];
    std::vector<Point> points;
    const bool full = std::fabs(a[2]) >= 360;
    if (!full) points.push_back(centre);
    points.push_back(offset(centre, {r * std::cos(radians(a[1])), r * std::sin(radians(a[1]))}));
    for (const Point& p : arc_offsets(r, a[1], a[2], chord)) points.push_back(offset(centre, p));
    if (!full) points.push_back(centre);
    return points;
  }

  bool fill_wedge(const Numbers& a) {
    if (a.size() != 3 && a.size() != 4) return false;
    out_.fill({wedge(a)}, fill_style());
    return true;
  }

  bool edge_wedge(const Numbers& a) {
    if (a.size() != 3 && a.size() != 4) return false;
    figure(wedge(a));
    return true;
  }

  // --- Polygons and fills ----------------------------------------------------------------------

  // PM 0 opens the buffer at the pen, PM 1 closes a ring and starts the next, PM 2 closes the
  // polygon and leaves polygon mode.
  bool polygon_mode(const Numbers& a) {
    const double mode = a.empty() ? 0 : a[0];
    if (a.size() > 1 || (mode != 0 && mode != 1 && mode != 2)) return false;
    if (mode == 0) {
      rings_.assign(1, {});
      polygon_points_ = 0;
      polygon_full_ = false;
      polygon_ = true;
      polygon_down_ = out_.is_down();
      add_polygon_point(out_.position());
      return true;
    }
    if (!polygon_) return false;
    if (mode == 1) {
      rings_.emplace_back();
      add_polygon_point(out_.position());
      return true;
    }
    polygon_ = false;
    std::erase_if(rings_, [](const std::vector<Point>& ring) { return ring.size() < 2; });
    if (polygon_down_ != out_.is_down()) out_.restore(out_.position(), polygon_down_);
    return true;
  }

  bool edge_polygon(const Numbers& a) {
    if (!a.empty()) return false;
    const Point here = out_.position();
    const bool was_down = out_.is_down();
    for (const std::vector<Point>& ring : rings_) {
      std::vector<Point> closed = ring;
      closed.push_back(ring.front());
      figure(closed);
    }
    out_.restore(here, was_down);
    return true;
  }

  bool fill_polygon(const Numbers& a) {
    if (!a.empty()) return false;
    out_.fill(rings_, fill_style());
    return true;
  }

  // FT type[,spacing[,angle]]: 1 and 2 solid, 3 hatch, 4 cross-hatch; spacing in user units
  // along x (0: 1% of the P1-P2 diagonal). Other types are read and change nothing.
  bool fill_type(const Numbers& a) {
    if (a.empty()) {
      fill_kind_ = FillKind::solid;
      return true;
    }
    if (a.size() > 3) return false;
    const double type = a[0];
    if (type == 1 || type == 2) {
      fill_kind_ = FillKind::solid;
    } else if (type == 3 || type == 4) {
      fill_kind_ = type == 3 ? FillKind::hatch : FillKind::cross_hatch;
      if (a.size() >= 2) hatch_spacing_ = std::fabs(a[1]);
      if (a.size() == 3) hatch_angle_ = a[2];
    } else if (type >= 0 && type <= 11 && type == std::floor(type)) {
      out_.read_only(in_.offset(), "FT " + std::to_string(static_cast<int>(type)) +
                                       " read; the fill stays as it was");
    } else {
      return false;
    }
    return true;
  }

  FillStyle fill_style() const {
    FillStyle style;
    style.kind = fill_kind_;
    style.spacing =
        hatch_spacing_ > 0 ? std::fabs(scale_step({hatch_spacing_, 0}).x) : diagonal() / 100;
    style.angle = hatch_angle_;
    return style;
  }

  // LT [type[,length]]: no type solid; 0 dots at the ends of lines; 1 to 6 patterns (a
  // negative type as its positive); length in percent of the P1-P2 diagonal (default 4).
  bool line_type(const Numbers& a) {
    if (a.empty()) {
      out_.set_line_type(std::nullopt, 0);
      return true;
    }
    if (a.size() > 2) return false;
    const double type = std::fabs(a[0]);
    if (type > 6 || type != std::floor(type)) return false;
    if (a.size() == 2) {
      if (a[1] <= 0 || a[1] >= 128) return false;
      pattern_percent_ = a[1];
    }
    out_.set_line_type(static_cast<int>(type), pattern_percent_ / 100 * diagonal());
    return true;
  }

  // --- Ticks ----------------------------------------------------------------------------------

  bool tick_length(const Numbers& a) {
    if (a.size() > 2) return false;
    tick_up_ = a.empty() ? 0.5 : a[0];
    tick_down_ = a.size() == 2 ? a[1] : a.empty() ? 0.5 : 0;
    return std::fabs(tick_up_) < 128 && std::fabs(tick_down_) < 128;
  }

  bool x_tick(const Numbers& a) {
    if (!a.empty()) return false;
    const Point p = out_.position();
    const double span = std::fabs(p2_.y - p1_.y) / 100;
    figure({{p.x, p.y + tick_up_ * span}, {p.x, p.y - tick_down_ * span}});
    return true;
  }

  bool y_tick(const Numbers& a) {
    if (!a.empty()) return false;
    const Point p = out_.position();
    const double span = std::fabs(p2_.x - p1_.x) / 100;
    figure({{p.x + tick_up_ * span, p.y}, {p.x - tick_down_ * span, p.y}});
    return true;
  }

  // --- Lettering ------------------------------------------------------------------------------

  bool absolute_size(const Numbers& a) {
    if (a.empty()) {
      relative_size_ = false;
      size_w_ = 0.187;
      size_h_ = 0.269;
      return true;
    }
    if (a.size() != 2 || std::fabs(a[0]) >= 128 || std::fabs(a[1]) >= 128) return false;
    relative_size_ = false;
    size_w_ = a[0];
    size_h_ = a[1];
    return true;
  }

  bool relative_size(const Numbers& a) {
    if (a.empty()) {
      relative_size_ = true;
      size_w_ = 0.75;
      size_h_ = 1.5;
      return true;
    }
    // Negative sizes are valid: the lettering is drawn mirrored (a negative width also runs
    // the characters backwards along the direction).
    if (a.size() != 2) return false;
    relative_size_ = true;
    size_w_ = a[0];
    size_h_ = a[1];
    return true;
  }

  bool character_slant(const Numbers& a) {
    if (a.size() > 1) return false;
    slant_ = a.empty() ? 0 : a[0];
    return std::fabs(slant_) < 128;
  }

  bool direction(const Numbers& a) {
    if (a.empty()) {
      direction_ = {1, 0};
      direction_relative_ = false;
      return true;
    }
    if (a.size() != 2 || (a[0] == 0 && a[1] == 0)) return false;
    direction_ = {a[0], a[1]};
    direction_relative_ = false;
    return true;
  }

  // DR run,rise: the direction in percent of the P1-P2 distances along x and y.
  bool relative_direction(const Numbers& a) {
    if (a.empty()) return direction(a);
    if (a.size() != 2 || (a[0] == 0 && a[1] == 0)) return false;
    direction_ = {a[0], a[1]};
    direction_relative_ = true;
    return true;
  }

  bool label_origin(const Numbers& a) {
    if (a.size() > 1) return false;
    const double n = a.empty() ? 1 : a[0];
    if (n != std::floor(n) || !((n >= 1 && n <= 9) || (n >= 11 && n <= 19))) return false;
    label_origin_ = static_cast<int>(n);
    return true;
  }

  bool extra_space(const Numbers& a) {
    if (a.size() > 2) return false;
    extra_spaces_ = a.empty() ? 0 : a[0];
    extra_lines_ = a.size() == 2 ? a[1] : 0;
    return std::fabs(extra_spaces_) < 128 && std::fabs(extra_lines_) < 128;
  }

  // DT t: the byte that ends a label from now on (not NUL, LF, ESC or ";"); "DT;" is ETX.
  void label_terminator(std::size_t start) {
    const char c = in_.peek();
    if (in_.at_end() || c == ';') {
      terminator_ = etx;
      in_.advance();
      return;
    }
    in_.advance();
    if (in_.peek() == ';') in_.advance();
    if (c == '\0' || c == '\n' || c == '\x1b') {
      out_.skip(start, "DT with a terminator the plotter refuses");
      return;
    }
    terminator_ = c;
  }

  LetteringStyle style() const {
    LetteringStyle s;
    Point run = direction_;
    if (direction_relative_) {
      run = {direction_.x * (p2_.x - p1_.x) / 100, direction_.y * (p2_.y - p1_.y) / 100};
    }
    const double length = std::hypot(run.x, run.y);
    s.run =
        length > 0 && std::isfinite(length) ? Point{run.x / length, run.y / length} : Point{1, 0};
    if (relative_size_) {
      s.width = size_w_ / 100 * std::fabs(p2_.x - p1_.x);
      s.height = size_h_ / 100 * std::fabs(p2_.y - p1_.y);
    } else {
      s.width = size_w_ * units_per_cm;
      s.height = size_h_ * units_per_cm;
    }
    s.advance = 1.5 * s.width * (1 + extra_spaces_);
    s.slant = slant_;
    return s;
  }

  double line_spacing(const LetteringStyle& s) const { return 2 * s.height * (1 + extra_lines_); }

  // Where a line of count characters starts, from the point the label origin refers to.
  Point origin_shift(const LetteringStyle& s, int count) const {
    const int n = label_origin_ % 10;
    const bool offset = label_origin_ > 10;
    const double length = count > 0 ? (count - 1) * s.advance + s.width : 0;
    double along = 0;
    double across = 0;
    if (n >= 4 && n <= 6) along = -length / 2;
    if (n >= 7) along = -length;
    if (n % 3 == 2) across = -s.height / 2;
    if (n % 3 == 0) across = -s.height;
    if (offset) {
      if (n <= 3) along += s.width / 2;
      if (n >= 7) along -= s.width / 2;
      if (n % 3 == 1) across += s.height / 2;
      if (n % 3 == 0) across -= s.height / 2;
    }
    return {s.run.x * along - s.run.y * across, s.run.y * along + s.run.x * across};
  }

  // LB: lettering up to the terminator. Carriage return goes back to the start of the line,
  // line feed down one line, backspace back one character; each line is placed by the label
  // origin.
  void label(std::size_t start) {
    bool terminated = false;
    const std::string_view text = in_.take_until(terminator_, terminated);
    if (!terminated) {
      out_.skip(start, "LB without its terminator: lettered up to the end of the stream");
    }
    if (polygon_) {
      out_.skip(start, "LB inside polygon mode (PM 0 ... PM 2)");
      return;
    }
    const LetteringStyle s = style();
    const double spacing = line_spacing(s);
    const Point down{s.run.y * spacing, -s.run.x * spacing};
    if (!(out_.position() == carriage_end_)) carriage_return_ = out_.position();

    const auto line_length = [&](std::size_t from) {
      std::size_t end = from;
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
      return clean_text(text.substr(from, end - from)).length;
    };
    const auto place_line = [&](Point line_start, std::size_t from) {
      if (label_origin_ == 1) return line_start;
      const Point shift = origin_shift(s, line_length(from));
      return Point{line_start.x + shift.x, line_start.y + shift.y};
    };
    out_.jump_to(place_line(out_.position(), 0));
    std::size_t run_start = 0;
    const auto flush = [&](std::size_t end) {
      if (end > run_start) out_.letter(text.substr(run_start, end - run_start), s);
      run_start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\r') {
        flush(i);
        out_.jump_to(place_line(carriage_return_, i + 1));
      } else if (c == '\n') {
        flush(i);
        const Point here = out_.position();
        out_.jump_to({here.x + down.x, here.y + down.y});
        carriage_return_ = {carriage_return_.x + down.x, carriage_return_.y + down.y};
      } else if (c == '\b') {
        flush(i);
        const Point here = out_.position();
        out_.jump_to({here.x - s.run.x * s.advance, here.y - s.run.y * s.advance});
      }
    }
    flush(text.size());
    carriage_end_ = out_.position();
  }

  // CP spaces,lines: the pen moves by character cells; without numbers a carriage return and
  // line feed.
  bool character_plot(const Numbers& a) {
    if (a.size() == 1 || a.size() > 2) return false;
    const LetteringStyle s = style();
    const double spacing = line_spacing(s);
    const Point here = out_.position();
    if (!(here == carriage_end_)) carriage_return_ = here;
    const bool was_down = out_.is_down();
    if (a.empty()) {
      carriage_return_ = {carriage_return_.x + s.run.y * spacing,
                          carriage_return_.y - s.run.x * spacing};
      out_.restore(carriage_return_, was_down);
    } else {
      const double along = a[0] * s.advance;
      const double across = a[1] * spacing;
      out_.restore({here.x + s.run.x * along - s.run.y * across,
                    here.y + s.run.y * along + s.run.x * across},
                   was_down);
    }
    carriage_end_ = out_.position();
    return true;
  }

  // UC [pen,]x,y,...: a character of the user's own, in steps of a quarter of the character
  // width and an eighth of its height from the pen; 99 or more lowers the pen, -99 or less
  // lifts it. The pen then stands one character further on, as it was.
  bool user_character(const Numbers& a) {
    const LetteringStyle s = style();
    const Point start = out_.position();
    const bool was_down = out_.is_down();
    const Point up{-s.run.y, s.run.x};
    const double ux = s.width / 4;
    const double uy = s.height / 8;
    bool good = true;
    out_.pen_up();
    for (std::size_t i = 0; i < a.size();) {
      if (a[i] >= 99) {
        out_.pen_down();
        ++i;
      } else if (a[i] <= -99) {
        out_.pen_up();
        ++i;
      } else if (i + 1 < a.size() && std::fabs(a[i + 1]) < 99) {
        const Point here = out_.position();
        out_.move_to({here.x + s.run.x * a[i] * ux + up.x * a[i + 1] * uy,
                      here.y + s.run.y * a[i] * ux + up.y * a[i + 1] * uy});
        i += 2;
      } else {
        good = false;
        break;
      }
    }
    out_.pen_up();
    out_.restore({start.x + s.run.x * s.advance, start.y + s.run.y * s.advance}, was_down);
    return good;
  }

  // --- Start-up state -------------------------------------------------------------------------

  // IN, and the state the plotter starts in; any numbers after IN are ignored.
  bool initialize(const Numbers& = {}) {
    default_scaling_points();
    defaults();
    absolute_ = true;
    out_.pen_up();
    return true;
  }

  // DF: lettering, line and fill types, scaling and the window to their defaults; P1 and P2,
  // the pen and its position stay.
  bool defaults(const Numbers& = {}) {
    scaling_ = false;
    relative_size_ = false;
    size_w_ = 0.187;  // cm
    size_h_ = 0.269;
    direction_ = {1, 0};
    direction_relative_ = false;
    slant_ = 0;
    terminator_ = etx;
    label_origin_ = 1;
    extra_spaces_ = 0;
    extra_lines_ = 0;
    tick_up_ = 0.5;
    tick_down_ = 0.5;
    fill_kind_ = FillKind::solid;
    hatch_spacing_ = 0;
    hatch_angle_ = 0;
    pattern_percent_ = 4;
    polygon_ = false;
    rings_.clear();
    out_.set_line_type(std::nullopt, 0);
    out_.set_window(std::nullopt);
    return true;
  }

  void default_scaling_points() {
    if (out_.paper() == Paper::b) {
      p1_ = {250, 250};
      p2_ = {16390, 10115};
    } else {
      p1_ = {250, 279};
      p2_ = {10250, 7479};
    }
  }

  StreamCursor in_;
  PlotBuilder& out_;
  bool scaling_ = false;
  double x_min_ = 0, x_max_ = 1, y_min_ = 0, y_max_ = 1;
  Point p1_, p2_;
  bool absolute_ = true;
  // Lettering.
  bool relative_size_ = false;
  double size_w_ = 0, size_h_ = 0;
  Point direction_{1, 0};
  bool direction_relative_ = false;
  double slant_ = 0;
  char terminator_ = etx;
  int label_origin_ = 1;
  double extra_spaces_ = 0, extra_lines_ = 0;
  Point carriage_return_;               // where a carriage return takes the pen
  Point carriage_end_{-1e300, -1e300};  // where the last label or CP left the pen
  // Ticks, fills, line types.
  double tick_up_ = 0.5, tick_down_ = 0.5;
  FillKind fill_kind_ = FillKind::solid;
  double hatch_spacing_ = 0, hatch_angle_ = 0;
  double pattern_percent_ = 4;
  // The polygon buffer.
  bool polygon_ = false;
  bool polygon_down_ = false;
  bool polygon_full_ = false;
  std::size_t polygon_points_ = 0;
  std::vector<std::vector<Point>> rings_;
};

}  // namespace

void read_hpgl(std::string_view stream, PlotBuilder& builder) {
  HpglReader reader(stream, builder);
  reader.run();
}

const std::vector<std::string_view>& hpgl_commands_drawn() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all{"LB", "DT"};
    for (const auto& c : HpglReader::command_table()) all.push_back(c.mnemonic);
    return all;
  }();
  return names;
}

const std::vector<std::string_view>& hpgl_commands_read_only() {
  static const std::vector<std::string_view> names(std::begin(HpglReader::read_only_commands),
                                                   std::end(HpglReader::read_only_commands));
  return names;
}

}  // namespace quillet::viewer
