// The drawing command interpreter: a page's strings, their segments, circles and glyphs.
#include <algorithm>

#include "common/drawing_file.h"
#include "common/numbers.h"
#include "plotter/engine/plot_engine.h"

namespace quillet::plotter {

namespace {

// Characters a to b of s, counted from 1; "" when the range is empty or beyond the end.
std::string range(const std::string& s, std::size_t a, std::size_t b) {
  if (a < 1 || b < a || a > s.size()) return "";
  return s.substr(a - 1, std::min(b, s.size()) - a + 1);
}
// Position (from 1) of the first c at or after from; 0 when there is none.
std::size_t find_from(const std::string& s, char c, std::size_t from) {
  if (from < 1 || from > s.size()) return 0;
  const std::size_t p = s.find(c, from - 1);
  return p == std::string::npos ? 0 : p + 1;
}
float value_of(std::string_view text) { return numeric_value(text); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void PlotEngine::plot_page_strings() {
  const std::int16_t pass = state_.colour_pass;
  for (int i = 0; i < strings_.count(); ++i) {
    poll_plot_keys();
    if (pass == 0) return;  // the text pen of a colour drawing plots no drawing strings
    const std::string& s = strings_.strings[static_cast<std::size_t>(i)];
    if (s.empty()) return;
    // The screen digit against the page column (the header text, no digit, counts as lower).
    const float screen = value_of(chars_at(s, 1, 1));
    if (screen < state_.page_column) {
      state_.something_plotted = true;
      continue;
    }
    if (screen > state_.page_column) continue;
    if (s.size() < 8) continue;
    if (pass >= 1 && pass <= 3) {
      const char colour[] = {'C', static_cast<char>('0' + pass), '\0'};
      if (s.find(colour) == std::string::npos) continue;
    }
    pen_.x = integer_value(value_of(chars_at(s, 2, 3)));
    pen_.y = integer_value(value_of(chars_at(s, 5, 3)));
    state_.something_plotted = true;
    pen_.circle_before = false;
    pen_.position_only = false;
    const std::size_t z = s.find('Z');
    if (z != std::string::npos) {
      plot_circle_string(s, z + 1);
    } else {
      plot_plain_string(s);
    }
  }
}

void PlotEngine::plot_circle_string(const std::string& s, std::size_t z) {
  const std::string before = range(s, 8, z - 1);
  if (before.size() > 8) {  // more than the style prefix: draw it first
    pen_.circle_before = true;
    draw_segment(before);
  }
  const std::string block = s.substr(z - 1);
  float radius = value_of(chars_at(block, 2, 3));
  // The colour digit of the block (character 5) is not used: the style prefix decides.
  float start = value_of(chars_at(block, 6, 4));
  float end = value_of(chars_at(block, 10, 4));
  float aspect = value_of(chars_at(block, 14, 4));
  // A style prefix right before the block scales the radius. A block without one in front
  // (nothing 8 characters before it) keeps its radius.
  if (z > 8 && char_at(s, z - 8) == 'C') {
    radius = radius * (value_of(range(s, z - 5, z - 3)) * 0.25f);
  }
  constexpr float full_turn = 6.283f;
  if (start == 0 && end == 0) end = full_turn;
  if (end > full_turn) end = full_turn;
  if (start > full_turn) start = full_turn;
  if (aspect == 0) aspect = 5.0f / 12.0f;
  if (!pen_.circle_before) {
    out_->pen_up();
    const UserPoint at = map_point(frame_.rotated, frame_.extents, pen_.x, pen_.y);
    out_->move_to(at.u, at.v);
  }
  const ArcRequest request = plan_circle(radius, start, end, aspect);
  out_->arc(frame_, request, [this] { poll_plot_keys(); });
  pen_.segment.clear();
}

void PlotEngine::plot_plain_string(const std::string& s) {
  const std::string work = range(s, 8, s.size());
  pen_.segment = work;
  std::size_t k = 0;
  pen_.dx = 0;
  pen_.dy = 0;
  for (;;) {
    const std::size_t g = find_from(work, 'X', k + 1);
    const std::size_t c1 = find_from(work, 'C', k + 1);
    std::size_t c2 = find_from(work, 'C', k + 2);
    pen_.position_only = false;
    if (g == 0) {
      if (c1 != 0) draw_segment(range(work, c1, work.size()));
      return;
    }
    if (c1 > 0 && (c2 == 0 || c2 > g)) {
      pen_.segment = range(work, c1, g - 1);
    } else if (c1 > 0 && c2 > 0 && c2 < g) {
      draw_segment(range(work, c1, c2 - 1));
      k = c2 - 1;
      continue;
    }
    // The glyph: the segment before it, read for its position only, places it.
    const int code = integer_value(value_of(range(work, g + 1, g + 2)));
    pen_.position_only = true;
    pen_.scan = 1;
    interpret();
    draw_glyph(code);
    k = g + 1;
    if (find_from(work, 'X', k + 1) != 0) continue;
    c2 = find_from(work, 'C', k + 2);
    if (c2 == 0) return;
  }
}

void PlotEngine::draw_glyph(int code) {
  if (out_->dialect() == Dialect::hpgl) {
    GlyphLabel label;
    label.x = pen_.x;
    label.y = pen_.y;
    // Codes that are no character (a damaged marker) go as a blank; the driver makes every
    // control character safe.
    label.character = code >= 0 && code <= 255 ? static_cast<char>(code) : ' ';
    label.scale_quotient = pen_.scale_quotient;
    label.quarter_turn = pen_.quarter_turn;
    const float colour = value_of(chars_at(pen_.segment, 2, 1));
    const std::int16_t pass = state_.colour_pass;
    label.drawn = colour == pass || (pass == single_colour_pass && colour == 1);
    out_->glyph_label(frame_, label);
    return;
  }
  if (out_->dialect() != Dialect::dmpl) return;
  // DM/PL: the glyph as strokes from the glyph table, drawn from the point where the HP-GL
  // label would stand. The position-only scan before this has already applied the style
  // prefix (colour, scale and turn stay in force, so the pen goes down only in its pass) and
  // the moves before the marker; drawing those commands again in front of the strokes, as the
  // old plotter program did, would draw the moves and put the glyph twice as far away, and a
  // second glyph of a string would start on the last digit of the first marker and draw
  // nothing.
  // The strokes leave the current point and the segment text as they found them, as a label
  // does, so a later glyph of the string is placed the same way on both plotters.
  pen_.position_only = false;
  const int entry = glyph_entry_number(code, state_.layout.drawing_kind);
  const std::string segment = pen_.segment;
  const std::int16_t x = pen_.x;
  const std::int16_t y = pen_.y;
  draw_segment(glyphs_.entry(entry));
  pen_.segment = segment;
  pen_.x = x;
  pen_.y = y;
}

void PlotEngine::draw_segment(std::string text) {
  pen_.segment = std::move(text);
  pen_.scan = 1;
  pen_.blank = false;
  out_->pen_up();
  const UserPoint at = map_point(frame_.rotated, frame_.extents, pen_.x, pen_.y);
  out_->move_to(at.u, at.v);
  interpret();
}

void PlotEngine::interpret() {
  const std::string& seg = pen_.segment;
  for (;;) {
    const char command = char_at(seg, pen_.scan);
    poll_plot_keys();
    if (command == 'C') {
      pen_.colour_text = char_at(seg, pen_.scan + 1);
      const float scale = value_of(chars_at(seg, pen_.scan + 3, 3));
      // A scale of 000 (or one that reads as no number) would divide by zero: full size.
      pen_.scale_quotient = scale == 0 ? 1.0f : static_cast<float>(4.0 / double(scale));
      pen_.quarter_turn = integer_value(value_of(chars_at(seg, pen_.scan + 7, 1)));
      pen_.scan += 8;
      continue;
    }
    if (command == 'B') {
      pen_.scan += 1;
      pen_.blank = true;
      continue;
    }
    if (command == 'M') {
      pen_.axis = 'X';
    } else {
      pen_.sign = 1;
    }
    if (pen_.scan > seg.size() || static_cast<unsigned char>(command) <= 64) return;
    pen_.scan += 1;
    read_number(command);
  }
}

void PlotEngine::read_number(char command) {
  const std::string& seg = pen_.segment;
  std::string number;
  for (;;) {
    if (pen_.scan > seg.size()) {
      execute(command, number);
      return;
    }
    const char c = char_at(seg, pen_.scan);
    if (c == '+') {
      pen_.sign = 1;
      pen_.scan += 1;
    } else if (c == '-') {
      pen_.sign = -1;
      pen_.scan += 1;
    } else if (c == ',') {
      pen_.scan += 1;
      execute(command, number);
      pen_.axis = 'Y';
      number.clear();
    } else if (is_digit(c)) {
      number += c;
      pen_.scan += 1;
    } else {
      execute(command, number);
      return;
    }
  }
}

void PlotEngine::execute(char command, const std::string& number_text) {
  // The pen command goes with every execution, whatever the letter.
  const std::int16_t pass = state_.colour_pass;
  const float colour = value_of(std::string_view(&pen_.colour_text, pen_.colour_text ? 1 : 0));
  if (pen_.blank || (pass < single_colour_pass && colour != pass)) {
    out_->pen_up();
  } else {
    out_->pen_down();
  }
  // A letter outside the vocabulary has no move of its own: the point stays where it is, and a
  // blank prefix before it still holds for the next move that is sent.
  static constexpr std::string_view moves = "MUDLREFGH";
  if (moves.find(command) == std::string_view::npos) return;
  const float n = value_of(number_text);
  if (command == 'M') {
    const std::int16_t v = integer_value(static_cast<double>(n) * pen_.sign);
    if (pen_.axis == 'X') {
      pen_.dx = v;
      return;  // the move comes with the second half
    }
    pen_.dy = v;
  } else {
    const std::int16_t p = integer_value(n);
    const std::int16_t m = integer_value(-static_cast<double>(n));
    switch (command) {
      case 'D':
        pen_.dx = 0, pen_.dy = p;
        break;
      case 'U':
        pen_.dx = 0, pen_.dy = m;
        break;
      case 'L':
        pen_.dx = m, pen_.dy = 0;
        break;
      case 'R':
        pen_.dx = p, pen_.dy = 0;
        break;
      case 'E':
        pen_.dx = p, pen_.dy = m;
        break;
      case 'F':
        pen_.dx = p, pen_.dy = p;
        break;
      case 'G':
        pen_.dx = m, pen_.dy = p;
        break;
      default:
        pen_.dx = m, pen_.dy = m;
        break;  // 'H'
    }
  }
  const float q = pen_.scale_quotient;
  const float fx = static_cast<float>(pen_.dx) / q;
  const float fy = static_cast<float>(pen_.dy) / q;
  // Quarter turns, corrected for the pixel shape of the screen. An angle outside 0-3 turns
  // like 3, as the plotter lettering's direction does.
  const bool medium = state_.layout.drawing_kind == medium_colour_drawing;
  const float across = medium ? 1.1875f : 2.375f;
  const float down = medium ? 0.8421053f : 0.42105263f;
  float tx = fx;
  float ty = fy;
  switch (pen_.quarter_turn) {
    case 0:
      break;
    case 1:
      tx = fy * across, ty = -fx * down;
      break;
    case 2:
      tx = -fx, ty = -fy;
      break;
    default:
      tx = -fy * across, ty = fx * down;
      break;
  }
  pen_.x = integer_value(static_cast<float>(pen_.x) + tx);
  pen_.y = integer_value(static_cast<float>(pen_.y) + ty);
  if (pen_.position_only) return;
  const UserPoint step = map_step(frame_.rotated, tx, ty);
  out_->move_by(step.u, step.v);
  pen_.blank = false;
}

}  // namespace quillet::plotter
