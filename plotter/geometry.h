// Plot geometry: user extents, point and step mapping, and each page's place on the sheet.
#pragma once

#include <cstdint>

namespace quillet::plotter {

// The command dialect of a plotter model: 1 and 2 speak HP-GL, 3 DM/PL; any other model
// (0 = none chosen) gets nothing at all.
enum class Dialect { none, hpgl, dmpl };
Dialect dialect_for_model(int model);

// Format codes of the plot state.
inline constexpr std::int16_t format_one_rotated = 1;
inline constexpr std::int16_t format_two = 2;
inline constexpr std::int16_t format_four = 3;
inline constexpr std::int16_t format_six = 4;
inline constexpr std::int16_t format_eight = 5;
inline constexpr std::int16_t format_four_rotated = 6;
inline constexpr std::int16_t format_one = 7;

// What the geometry needs from the plot state. The plot engine keeps one of these and sets
// the position in row before each page; place_page may set the second-row flag.
struct PlotLayout {
  std::int16_t format_code = format_one;  // 1-7; an unknown code is placed like 7
  std::int16_t paper_size = 0;            // 0 = A (8 1/2 x 11), 1 = B (11 x 17); others as A
  std::int16_t drawing_kind = 2;          // 1 = medium resolution colour, 2 = high resolution
  std::int16_t extent_selector = 0;       // 0 = framed drawing area, otherwise full screen
  std::int16_t position_in_row = 1;       // 1, 2, 3, 0: first to fourth page from the start
  std::int16_t second_row_flag = 0;       // 0/1, set when a six/eight-screen row is full
};

// Formats 1 and 6 turn the picture so that the user x axis runs across the screen.
bool is_rotated(int format_code);

// User extents in user units (one unit is one screen pixel), after the rotated exchange.
struct UserExtents {
  std::int16_t x = 0;
  std::int16_t y = 0;
};
UserExtents user_extents(const PlotLayout& layout);

// A point or a displacement in user units.
struct UserPoint {
  std::int16_t u = 0;
  std::int16_t v = 0;
};
// Screen point to user point: (y, x), or (x extent - x, y) when rotated. Results beyond the
// 16-bit range are clamped to it.
UserPoint map_point(bool rotated, UserExtents extents, int x, int y);
// Screen displacement to user displacement, each part rounded to the nearest integer:
// (dy, dx), or (-dx, dy) when rotated.
UserPoint map_step(bool rotated, float dx, float dy);

// The part of the sheet a plotter draws on, in plotter units, per dialect and paper.
struct PaperRect {
  float x_low = 0;
  float x_high = 0;
  float y_low = 0;
  float y_high = 0;
};
PaperRect paper_rectangle(Dialect dialect, int paper_size);

// The share of the paper rectangle a page occupies, 0 (low edge) to 1 (high edge).
struct WindowFractions {
  float x_low = 0;
  float x_high = 1;
  float y_low = 0;
  float y_high = 1;
};

// The format geometry of one page: the six-screen format leaves the second row's second
// page out (skip_page); the six- and eight-screen formats set the second-row flag in layout
// once the fourth page of the first row has been placed.
struct Placement {
  bool skip_page = false;
  WindowFractions fractions;
};
Placement place_page(PlotLayout& layout);

// The page's rectangle in plotter units, each corner the integer value of its share.
struct Window {
  std::int16_t x1 = 0;
  std::int16_t y1 = 0;
  std::int16_t x2 = 0;
  std::int16_t y2 = 0;
};
Window window_on_paper(const WindowFractions& fractions, const PaperRect& paper);

// Everything the page start works out for a page, held until the next page start: the
// plotter operations that need the page (scaling, window, arcs, labels, text lines) take it.
struct PageFrame {
  PlotLayout layout;  // as after place_page
  bool rotated = false;
  UserExtents extents;
  bool skip_page = false;
  WindowFractions fractions;
  Window window;  // on the paper rectangle of the dialect; meaningless when skip_page
};
// user_extents, then place_page (which may update layout), then the window for the dialect.
PageFrame frame_page(PlotLayout& layout, Dialect dialect);

}  // namespace quillet::plotter
