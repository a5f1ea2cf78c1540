// Reading an HP-GL stream: two-letter commands, their numbers, scaling and labels.
#include "viewer/hpgl_reader.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/stream_scan.h"

namespace quillet::viewer {

namespace {

constexpr char etx = '\x03';
constexpr double units_per_cm = 400;  // 0.025 mm plotter units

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

  // The commands that take numbers. LB is the one that takes text instead (see command()).
  static const Command* find_command(std::string_view mnemonic) {
    static constexpr Command commands[] = {
        {"IN", &HpglReader::initialize},     {"SC", &HpglReader::scale},
        {"IP", &HpglReader::scaling_points}, {"PU", &HpglReader::pen_up},
        {"PD", &HpglReader::pen_down},       {"PA", &HpglReader::plot_absolute},
        {"PR", &HpglReader::plot_relative},  {"SP", &HpglReader::select_pen},
        {"VS", &HpglReader::velocity},       {"PS", &HpglReader::paper_size},
        {"SR", &HpglReader::relative_size},  {"DI", &HpglReader::direction},
    };
    for (const Command& c : commands) {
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
    Numbers args;
    const bool good = in_.read_numbers(args);
    if (in_.peek() == ';') in_.advance();
    if (!good) {
      out_.skip(start, name + " with a bad or out-of-range number");
      return;
    }
    const Command* c = find_command(name);
    if (c == nullptr) {
      out_.skip(start, "unknown command " + name);
    } else if (!(this->*c->handler)(args)) {
      out_.skip(start, name + " with " + std::to_string(args.size()) +
                           " number(s) out of its range or form");
    }
  }

  bool scale(const Numbers& a) {
    if (a.empty()) {
      scaling_ = false;
      return true;
    }
    if (a.size() != 4 || a[0] == a[1] || a[2] == a[3]) return false;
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

  bool pen_up(const Numbers& a) {
    out_.pen_up();
    return moves(a);
  }

  bool pen_down(const Numbers& a) {
    out_.pen_down();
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

  bool select_pen(const Numbers& a) {
    if (a.empty()) {
      out_.select_pen(0);
      return true;
    }
    if (a.size() != 1 || a[0] < 0 || a[0] >= 256) return false;
    out_.select_pen(static_cast<int>(a[0]));
    return true;
  }

  // The pen speed changes nothing on the sheet.
  bool velocity(const Numbers& a) { return a.size() <= 1; }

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

  bool direction(const Numbers& a) {
    if (a.empty()) {
      direction_ = {1, 0};
      return true;
    }
    if (a.size() != 2 || (a[0] == 0 && a[1] == 0)) return false;
    const double length = std::hypot(a[0], a[1]);
    direction_ = {a[0] / length, a[1] / length};
    return true;
  }

  // Pairs of coordinates after PU, PD, PA or PR: one move each, absolute or relative.
  bool moves(const std::vector<double>& a) {
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
      const Point here = out_.position();
      if (absolute_) {
        out_.move_to(to_plotter({a[i], a[i + 1]}));
      } else {
        const Point step = scale_step({a[i], a[i + 1]});
        out_.move_to({here.x + step.x, here.y + step.y});
      }
    }
    return a.size() % 2 == 0;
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

  // LB: lettering up to ETX. Carriage return goes back to the start of the line, line feed
  // down one line (twice the character height), backspace back one character.
  void label(std::size_t start) {
    bool terminated = false;
    const std::string_view text = in_.take_until(etx, terminated);
    if (!terminated) out_.skip(start, "LB without its ETX: lettered up to the end of the stream");

    LetteringStyle style;
    style.run = direction_;
    if (relative_size_) {
      style.width = size_w_ / 100 * std::fabs(p2_.x - p1_.x);
      style.height = size_h_ / 100 * std::fabs(p2_.y - p1_.y);
    } else {
      style.width = size_w_ * units_per_cm;
      style.height = size_h_ * units_per_cm;
    }
    style.advance = 1.5 * style.width;
    const Point down{direction_.y * 2 * style.height, -direction_.x * 2 * style.height};

    Point line_start = out_.position();
    std::size_t run_start = 0;
    const auto flush = [&](std::size_t end) {
      if (end > run_start) out_.letter(text.substr(run_start, end - run_start), style);
      run_start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\r') {
        flush(i);
        out_.jump_to(line_start);
      } else if (c == '\n') {
        flush(i);
        const Point here = out_.position();
        out_.jump_to({here.x + down.x, here.y + down.y});
        line_start = {line_start.x + down.x, line_start.y + down.y};
      } else if (c == '\b') {
        flush(i);
        const Point here = out_.position();
        out_.jump_to(
            {here.x - direction_.x * style.advance, here.y - direction_.y * style.advance});
      }
    }
    flush(text.size());
  }

  // IN, and the state the plotter starts in; any numbers after IN are ignored.
  bool initialize(const Numbers& = {}) {
    scaling_ = false;
    default_scaling_points();
    absolute_ = true;
    relative_size_ = false;
    size_w_ = 0.187;  // cm
    size_h_ = 0.269;
    direction_ = {1, 0};
    out_.pen_up();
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
  bool relative_size_ = false;
  double size_w_ = 0, size_h_ = 0;
  Point direction_{1, 0};
};

}  // namespace

void read_hpgl(std::string_view stream, PlotBuilder& builder) {
  HpglReader reader(stream, builder);
  reader.run();
}

}  // namespace quillet::viewer
