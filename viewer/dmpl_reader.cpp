// Reading a DM/PL stream: commands, coordinate pairs, windows and lettering.
#include "viewer/dmpl_reader.h"

#include <cmath>
#include <string>
#include <vector>

#include "viewer/stream_scan.h"

namespace quillet::viewer {

namespace {

// Lettering sizes count in steps of 5 user units (5/1000 inch without a window, whatever EC
// chose).
constexpr double lettering_step = 5;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = upper(c);
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

class DmplReader {
 public:
  DmplReader(std::string_view stream, PlotBuilder& builder) : in_(stream), out_(builder) {}

  void run() {
    while (!in_.at_end()) {
      const char c = in_.peek();
      if (c == ';' && in_.peek(1) == ':') {
        in_.advance(2);
        active_ = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') {
        in_.advance();
      } else if (!active_) {
        outside();
      } else if (c == '@') {
        in_.advance();
        out_.pen_up();
        active_ = false;
      } else if (in_.at_number()) {
        const std::size_t start = in_.offset();
        coordinates(start);
      } else if (is_letter(c)) {
        command();
      } else {
        junk();
      }
    }
  }

 private:
  // After "@" the plotter waits for ";:" and lets everything else pass.
  void outside() {
    const std::size_t start = in_.offset();
    while (!in_.at_end() && !(in_.peek() == ';' && in_.peek(1) == ':')) in_.advance();
    out_.skip(start, "text outside command mode (after \"@\", before \";:\")");
  }

  void junk() {
    const std::size_t start = in_.offset();
    in_.advance();
    while (!in_.at_end() && !is_letter(in_.peek()) && !in_.at_number() && in_.peek() != '@' &&
           in_.peek() != ';') {
      in_.advance();
    }
    out_.skip(start, "bytes that are no command");
  }

  void command() {
    const std::size_t start = in_.offset();
    const char name = upper(in_.peek());
    in_.advance();
    switch (name) {
      case 'A':
      case 'R':
        absolute_ = name == 'A';
        coordinates(start);
        return;
      case 'U':
        out_.pen_up();
        coordinates(start);
        return;
      case 'D':
        out_.pen_down();
        coordinates(start);
        return;
      case 'H':
        out_.pen_up();
        out_.move_to({0, 0});
        return;
      case 'P': {
        double pen = 0;
        if (!one_number(pen) || pen < 0 || pen >= 256) {
          out_.skip(start, "P without a pen number");
          return;
        }
        out_.select_pen(static_cast<int>(pen));
        return;
      }
      case 'V': {
        double speed = 0;
        if (!one_number(speed)) out_.skip(start, "V without a speed");
        return;
      }
      case 'E':
        extended(start);
        return;
      case 'W':
        window(start);
        return;
      case 'S':
        if (in_.peek() == '(') {
          lettering(start);
          return;
        }
        break;
      default:
        break;
    }
    std::vector<double> ignored;
    in_.read_numbers(ignored);
    out_.skip(start, std::string("unknown command ") + (is_letter(name) ? name : '?'));
  }

  bool one_number(double& value) {
    in_.skip_blanks();
    return in_.read_number(value) == StreamCursor::Number::good;
  }

  // Coordinate pairs after A, R, U, D or on their own: one move each in the current mode.
  void coordinates(std::size_t start) {
    std::vector<double> a;
    if (!in_.read_numbers(a)) {
      out_.skip(start, "coordinates with a bad or out-of-range number");
      return;
    }
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
      const Point here = out_.position();
      if (absolute_) {
        out_.move_to(to_plotter({a[i], a[i + 1]}));
      } else {
        const Point step = scale_step({a[i], a[i + 1]});
        out_.move_to({here.x + step.x, here.y + step.y});
      }
    }
    if (a.size() % 2 != 0) out_.skip(start, "a coordinate without its partner");
  }

  // EC n: coordinate unit of n/1000 inch; ET hh: lettering terminator; EH, EF: paper A, B.
  void extended(std::size_t start) {
    const char which = upper(in_.peek());
    if (is_letter(which)) in_.advance();
    if (which == 'H' || which == 'F') {
      out_.set_paper(which == 'H' ? Paper::a : Paper::b);
      return;
    }
    if (which == 'C') {
      double unit = 0;
      if (one_number(unit) && (unit == 1 || unit == 5)) {
        unit_ = unit;
        return;
      }
      out_.skip(start, "EC with a unit other than 1 or 5");
      return;
    }
    if (which == 'T') {
      int value = 0;
      int digits = 0;
      while (digits < 2 && hex_value(in_.peek()) >= 0 && !in_.at_end()) {
        value = value * 16 + hex_value(in_.peek());
        in_.advance();
        ++digits;
      }
      if (digits == 0) {
        out_.skip(start, "ET without its terminator code");
        return;
      }
      terminator_ = static_cast<char>(value);
      return;
    }
    out_.skip(start, "unknown E command");
  }

  // W u1,v1,u2,v2[,x1,y1,x2,y2]: the user range (u1,v1)-(u2,v2) maps onto the plotter
  // rectangle (x1,y1)-(x2,y2), or onto the last rectangle given when only four numbers come.
  void window(std::size_t start) {
    std::vector<double> a;
    const bool good = in_.read_numbers(a);
    if (!good || (a.size() != 4 && a.size() != 8) || a[0] == a[2] || a[1] == a[3]) {
      out_.skip(start, "W that is not a user range with a plotter rectangle");
      return;
    }
    if (a.size() == 8) {
      if (a[4] == a[6] || a[5] == a[7]) {
        out_.skip(start, "W with an empty plotter rectangle");
        return;
      }
      rectangle_ = {a[4], a[5], a[6], a[7]};
    } else if (!has_rectangle_) {
      const Rect& limits = out_.layout().limits;
      rectangle_ = {limits.x_low / unit_, limits.y_low / unit_, limits.x_high / unit_,
                    limits.y_high / unit_};
    }
    has_rectangle_ = true;
    windowed_ = true;
    range_ = {a[0], a[1], a[2], a[3]};
  }

  // S(S<height>,W<width>,X<run>,Y<rise>) followed by the text up to the terminator byte.
  void lettering(std::size_t start) {
    in_.advance();  // '('
    double height = height_, width = width_;
    Point direction = direction_;
    bool good = true;
    bool closed = false;
    while (!in_.at_end()) {
      // The parameters stay on the lettering's line.
      while (in_.peek() == ' ' || in_.peek() == ',') in_.advance();
      const char c = upper(in_.peek());
      if (c == ')') {
        in_.advance();
        closed = true;
        break;
      }
      if (c != 'S' && c != 'W' && c != 'X' && c != 'Y') break;
      in_.advance();
      double v = 0;
      if (!one_number(v)) {
        good = false;
        break;
      }
      if (c == 'S') height = v;
      if (c == 'W') width = v;
      if (c == 'X') direction.x = v;
      if (c == 'Y') direction.y = v;
    }
    // The text runs to the terminator byte; with the usual carriage return a line feed ends it
    // as well, so a stream written with bare line ends still letters line by line.
    const std::size_t text_start = in_.offset();
    while (!in_.at_end() && in_.peek() != terminator_ &&
           !(terminator_ == '\r' && in_.peek() == '\n')) {
      in_.advance();
    }
    const std::string_view text = in_.since(text_start);
    const bool terminated = !in_.at_end();
    in_.advance();
    if (!good || !closed || height < 0 || width < 0 || (direction.x == 0 && direction.y == 0)) {
      out_.skip(start, "S( lettering with bad parameters");
      return;
    }
    if (!terminated) out_.skip(start, "lettering without its terminator: up to the end");
    height_ = height;
    width_ = width;
    direction_ = direction;
    // Sizes and direction are in user units of the window, so a window with a small user
    // range letters large; under unequal x and y scales the letters stretch with the window.
    const double length = std::hypot(direction.x, direction.y);
    const Point run{direction.x / length, direction.y / length};
    const Point scale = window_scale();
    const Point along{run.x * scale.x, run.y * scale.y};
    const Point up{-run.y * scale.x, run.x * scale.y};
    const double along_length = std::hypot(along.x, along.y);
    LetteringStyle style;
    style.run = {along.x / along_length, along.y / along_length};
    style.height = height * lettering_step * std::hypot(up.x, up.y);
    style.advance = width * lettering_step * along_length;
    style.width = style.advance * 2 / 3;
    out_.letter(text, style);
  }

  Point to_plotter(Point user) const {
    if (!windowed_) return {user.x * unit_, user.y * unit_};
    const Rect& r = rectangle_;
    return {unit_ * (r.x_low + (user.x - range_.x_low) * (r.x_high - r.x_low) /
                                   (range_.x_high - range_.x_low)),
            unit_ * (r.y_low + (user.y - range_.y_low) * (r.y_high - r.y_low) /
                                   (range_.y_high - range_.y_low))};
  }

  // Plotter units (1/1000 inch) per user unit along x and y.
  Point window_scale() const {
    if (!windowed_) return {1, 1};
    const Rect& r = rectangle_;
    return {(r.x_high - r.x_low) / (range_.x_high - range_.x_low),
            (r.y_high - r.y_low) / (range_.y_high - range_.y_low)};
  }

  Point scale_step(Point user) const {
    if (!windowed_) return {user.x * unit_, user.y * unit_};
    const Rect& r = rectangle_;
    return {unit_ * user.x * (r.x_high - r.x_low) / (range_.x_high - range_.x_low),
            unit_ * user.y * (r.y_high - r.y_low) / (range_.y_high - range_.y_low)};
  }

  StreamCursor in_;
  PlotBuilder& out_;
  bool active_ = true;
  bool absolute_ = true;
  double unit_ = 1;
  char terminator_ = '\r';
  bool windowed_ = false;
  bool has_rectangle_ = false;
  Rect range_;
  Rect rectangle_;
  double height_ = 20;  // 0.1 inch
  double width_ = 15;
  Point direction_{1, 0};
};

}  // namespace

void read_dmpl(std::string_view stream, PlotBuilder& builder) {
  DmplReader reader(stream, builder);
  reader.run();
}

}  // namespace quillet::viewer
