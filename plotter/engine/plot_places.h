// The fixed places a plot continues at when the plot control keys abandon what is active.
#pragma once

#include "platform/continuation.h"

namespace quillet::plotter {

// Thrown as platform::ContinueAt (see platform/continuation.h) and caught only where the place
// is owned: the page loop owns continue_page_loop and load_page_row; the plotter program's
// flow owns start_plot and select_next_drawing.
enum class PlotPlace {
  start_plot = 100,           // the plot abandoned or finished: reopen the port, SELECT DRAWING
  select_next_drawing = 101,  // SELECT DRAWING with the port left open
  continue_page_loop = 102,   // the next colour starts from the starting page
  load_page_row = 103,        // the data disk was asked for: load the page row again
};

inline bool is_place(const platform::ContinueAt& jump, PlotPlace place) {
  return jump.place == static_cast<int>(place);
}

}  // namespace quillet::plotter
