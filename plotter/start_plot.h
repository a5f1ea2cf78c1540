// The plotting flow's entry points as the plotter program's top loop goes to them.
#pragma once

#include "plotter/places.h"
#include "plotter/plotter_program.h"

namespace quillet::plotter {

// Support-menu option 1. With no plotter chosen the PLOTTER SELECT MENU opens with "DRAWING
// CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN SELECTED." (steady); left still without one, the
// support menu comes back. With a plotter the plot goes on at select_next_drawing.
Place start_plot(PlotterProgram& program);

// SELECT DRAWING and what follows it, the port already open.
Place select_next_drawing(PlotterProgram& program);

}  // namespace quillet::plotter
