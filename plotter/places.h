// The fixed places of the plotter program, gone to by its top loop or thrown as ContinueAt and
// caught where they are owned.
#pragma once

#include "common/program.h"

namespace quillet::plotter {

enum class Place {
  support_menu,         // the PLOTTER SUPPORT MENU, with the pending message
  start_plot,           // a plot abandoned or finished: reopen the port, SELECT DRAWING
  select_next_drawing,  // SELECT DRAWING with the port left open
  continue_page_loop,   // owned by the page loop: the next colour starts from the starting page
  load_page_row,        // owned by the loader: the data disk was asked for, load the row again
  end_loader,           // owned by the loader: loading ends at once
  end_program,          // the program ends (it has chained, or is run by a tool that stops)
  glyph_table_read,     // owned by the start-up: the glyph table read (or given up) goes on
};
constexpr bool is_place_enum(Place) { return true; }

}  // namespace quillet::plotter
