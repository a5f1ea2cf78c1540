// The plot state the plotting steps share: format, pages, colour pass, pens, marks and flags.
#pragma once

#include <cstdint>
#include <string>

#include "plotter/geometry.h"

namespace quillet::plotter {

// Colour pass of a high-resolution drawing: one pass with one pen.
inline constexpr std::int16_t single_colour_pass = 4;
// Colour pass before the first pen is loaded.
inline constexpr std::int16_t no_pen_yet = -1;
// Drawing kinds set by the loader.
inline constexpr std::int16_t medium_colour_drawing = 1;
inline constexpr std::int16_t high_resolution_drawing = 2;

struct PlotState {
  // Chosen before the plot.
  std::int16_t plotter_model = 0;  // 1, 2: HP-GL; 3: DM/PL
  std::string drawing_drive = "B:";
  std::string drawing_name;        // 8 characters, blank-filled
  std::int16_t format_number = 0;  // menu number 1-7, 8/9 for a pending paper choice
  // Format code, paper size, drawing kind, extent selector, position in row and second-row
  // flag: the values the geometry places a page by.
  PlotLayout layout;
  std::string starting_page_text = "01";
  std::int16_t starting_page = 0;
  std::int16_t last_page = 0;

  // The page being plotted.
  std::int16_t page = 0;
  std::int16_t page_row = 0;
  std::string page_row_text;
  std::int16_t page_column = 0;

  // Pens and the plot control keys.
  std::int16_t colour_pass = no_pen_yet;
  std::int16_t pen_number = 0;
  bool automatic_pen_selection = false;
  bool slow_speed = false;

  // Marks and flags.
  bool load_needed = true;         // "YES": the page row file has to be (re)loaded
  bool page_missing = false;       // the loader found neither file of the page row
  bool something_plotted = false;  // "NO" mark: a text line or string of the drawing was met
  bool skip_page = false;          // the format leaves this page position out

  // Learnt from the page row file (the drawing kind and extent selector are in layout).
  std::int16_t palette = 0;
  std::int16_t text_record_length = 0;

  // The first text line already plotted for the current page column.
  std::int16_t text_block_marker = 0;
};

}  // namespace quillet::plotter
