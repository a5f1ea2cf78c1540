// Plot geometry: user extents, point and step mapping, and each page's place on the sheet.
#include "plotter/geometry.h"

#include <algorithm>

#include "common/numbers.h"

namespace quillet::plotter {
namespace {

// Saturates instead of wrapping: 40000 becomes 32767, so a far-off point stays on its own side of
// the page.
std::int16_t clamp16(long v) {
  return static_cast<std::int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

// The fraction constants, as single-precision values of the decimals.
constexpr float one_framed_low = 0.166173f;
// Each low and high pair adds up to 1, which centres the page on the sheet. Change both together.
constexpr float one_framed_high = 0.833827f;
constexpr float one_full_low = 0.2392f;
constexpr float one_full_high = 0.7608f;
constexpr float rotated_framed_low = 0.10938f;
constexpr float rotated_framed_high = 0.89062f;
constexpr float row_framed_low = 0.12555f;
constexpr float row_framed_high = 0.87445f;
constexpr float row_full_low = 0.02071f;
constexpr float row_full_high = 0.97929f;

WindowFractions span(float x_low, float x_high, float y_low, float y_high) {
  return {x_low, x_high, y_low, y_high};
}

// Six screens: pages 1-4 as a block in the first two thirds, 5 and 7 in the last third.
Placement six_screens(int p, int h, bool framed) {
  // Column within the block: 0 for p 1 and 3, 1 for p 2 and 0, since the fourth page arrives as
  // remainder 0.
  const int c = (p + 1) % 2;
  if (h == 1 && p == 2) return {true, {}};
  const float column = h == 1 ? 2.0f / 3.0f : static_cast<float>(c) / 3.0f;
  WindowFractions f;
  if (!framed) {
    // Shrinks the columns about the sheet's middle. The width is a third of 0.78241, so neighbours
    // touch: column 0 ends near 0.3696, where column 1/3 starts.
    f.x_low = 0.78241f * column + 0.10879f;
    f.x_high = f.x_low + 0.2608033f;
    const bool high = p == 3 || p == 0;
    f.y_low = high ? 0.5f : 0.0f;
    f.y_high = high ? 1.0f : 0.5f;
  } else {
    f.x_low = column;
    f.x_high = column + 1.0f / 3.0f;
    // Same split as the unframed branch, because p 2 with h set has already returned.
    const bool low = p == 1 || (p == 2 && h == 0);
    f.y_low = low ? 0.00053f : 0.5f;
    f.y_high = low ? 0.5f : 0.99947f;
  }
  return {false, f};
}

WindowFractions fractions_for(int code, int p, int h, bool framed) {
  const int c = (p + 1) % 2;
  switch (code) {
    case format_one_rotated:
      return framed ? span(rotated_framed_low, rotated_framed_high, 0, 1) : span(0, 1, 0, 1);
    case format_two: {
      const float x_low = p == 1 ? 0.0f : 0.5f;
      return framed ? span(x_low, x_low + 0.5f, row_framed_low, row_framed_high)
                    : span(x_low, x_low + 0.5f, row_full_low, row_full_high);
    }
    case format_four: {
      // Pages 1 and 2 fill the bottom row from the left, 3 and 0 the top row. Inner edges all lie
      // at 0.5, so margins appear only on the outside.
      const bool left = p == 1 || p == 3;
      const bool low = p == 1 || p == 2;
      const float x_low = left ? (framed ? one_framed_low : one_full_low) : 0.5f;
      const float x_high = left ? 0.5f : (framed ? one_framed_high : one_full_high);
      return span(x_low, x_high, low ? 0.0f : 0.5f, low ? 0.5f : 1.0f);
    }
    case format_four_rotated: {
      // The turned picture changes the page order: 1 then 2 go up the right half, 3 then 0 up the
      // left.
      const bool right = p == 1 || p == 2;
      const bool low = p == 1 || p == 3;
      const float x_low = right ? 0.5f : (framed ? rotated_framed_low : 0.0f);
      const float x_high = right ? (framed ? rotated_framed_high : 1.0f) : 0.5f;
      return span(x_low, x_high, low ? 0.0f : 0.5f, low ? 0.5f : 1.0f);
    }
    case format_eight: {
      // h picks the half of the sheet and c the quarter within it: h 1 with p 2 gives 0.5 + 0.25 =
      // 0.75.
      const float x_low = static_cast<float>(h) * 0.5f + static_cast<float>(c) * 0.25f;
      const bool low = p == 1 || p == 2;
      if (low) return span(x_low, x_low + 0.25f, framed ? row_framed_low : row_full_low, 0.5f);
      return span(x_low, x_low + 0.25f, 0.5f, framed ? row_framed_high : row_full_high);
    }
    default:  // format_one, and any code the menu cannot produce
      return framed ? span(one_framed_low, one_framed_high, 0, 1)
                    : span(one_full_low, one_full_high, 0, 1);
  }
}

std::int16_t corner(float low, float high, float fraction) {
  // Pages sharing a fraction get the same edge: 0.5 between 100 and 10200 is 5150 for both.
  return integer_value(low + (high - low) * fraction);
}

}  // namespace

Dialect dialect_for_model(int model) {
  if (model == 1 || model == 2) return Dialect::hpgl;
  if (model == 3) return Dialect::dmpl;
  return Dialect::none;
}

bool is_rotated(int format_code) {
  return format_code == format_one_rotated || format_code == format_four_rotated;
}

UserExtents user_extents(const PlotLayout& layout) {
  UserExtents e = layout.extent_selector == 0 ? UserExtents{191, 479} : UserExtents{199, 639};
  // Taking off 0.25 keeps the half clear of a rounding tie: 479 gives 239.25, hence 239. This must
  // precede the exchange, while y still holds the longer extent.
  if (layout.drawing_kind == 1) e.y = integer_value(static_cast<float>(e.y) * 0.5f - 0.25f);
  if (is_rotated(layout.format_code)) std::swap(e.x, e.y);
  return e;
}

UserPoint map_point(bool rotated, UserExtents extents, int x, int y) {
  // extents.x is the value after the exchange, so screen x 0 maps to 639 on a full high-resolution
  // screen.
  if (rotated) return {clamp16(static_cast<long>(extents.x) - x), clamp16(y)};
  return {clamp16(y), clamp16(x)};
}

UserPoint map_step(bool rotated, float dx, float dy) {
  // A displacement has no origin, so only the sign of dx turns and the extent drops out.
  if (rotated) return {integer_value(-dx), integer_value(dy)};
  return {integer_value(dy), integer_value(dx)};
}

PaperRect paper_rectangle(Dialect dialect, int paper_size) {
  const bool b = paper_size == 1;
  switch (dialect) {
    case Dialect::hpgl:
      return b ? PaperRect{1000, 15250, 50, 10350} : PaperRect{100, 10200, 350, 7650};
    case Dialect::dmpl:
      return b ? PaperRect{1550, 14025, 100, 9125} : PaperRect{50, 9175, 200, 6790};
    case Dialect::none:
      break;
  }
  // Without a dialect the rectangle is all zeros, and so is every window corner.
  return {};
}

Placement place_page(PlotLayout& layout) {
  // Position in row is a remainder of 4 and the flag a 0/1; stray values are brought back to
  // those so that every input has a defined place.
  const int p = ((layout.position_in_row % 4) + 4) % 4;
  const int h = layout.second_row_flag != 0 ? 1 : 0;
  const bool framed = layout.extent_selector == 0;
  const int code = layout.format_code;
  Placement placement = code == format_six ? six_screens(p, h, framed)
                                           : Placement{false, fractions_for(code, p, h, framed)};
  if (placement.skip_page) return placement;
  // Set after placing, so the fourth page still uses the first row and the fifth starts the
  // second. Call this once per page: repeating it for the fourth page would place it in the second
  // row. The flag is never cleared here, so the layout's owner must reset it before a new sheet.
  if ((code == format_six || code == format_eight) && p == 0) layout.second_row_flag = 1;
  return placement;
}

Window window_on_paper(const WindowFractions& f, const PaperRect& paper) {
  return {corner(paper.x_low, paper.x_high, f.x_low), corner(paper.y_low, paper.y_high, f.y_low),
          corner(paper.x_low, paper.x_high, f.x_high), corner(paper.y_low, paper.y_high, f.y_high)};
}

PageFrame frame_page(PlotLayout& layout, Dialect dialect) {
  PageFrame frame;
  frame.rotated = is_rotated(layout.format_code);
  frame.extents = user_extents(layout);
  const Placement placement = place_page(layout);
  // Copied after place_page so the frame carries the updated flag.
  frame.layout = layout;
  frame.skip_page = placement.skip_page;
  frame.fractions = placement.fractions;
  if (!frame.skip_page) {
    frame.window = window_on_paper(frame.fractions, paper_rectangle(dialect, layout.paper_size));
  }
  return frame;
}

}  // namespace quillet::plotter
