// start_plot: the plotter checked before a plot.
#include "plotter/start_plot.h"

#include "plotter/screens/plotter_select_menu.h"

namespace quillet::plotter {

Place start_plot(PlotterProgram& program) {
  if (program.plot.plotter_model == 0) {
    program.fw.set_message("DRAWING CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN SELECTED.");
    plotter_select_menu(program);
    if (program.plot.plotter_model == 0) return Place::support_menu;
  }
  // The serial port opened and the plotter initialised come here, before SELECT DRAWING.
  return Place::select_next_drawing;
}

Place select_next_drawing(PlotterProgram&) {
  // SELECT DRAWING, PAGE SELECTION, the format menu and the plot are still to come; until they
  // do, the support menu is shown again.
  return Place::support_menu;
}

}  // namespace quillet::plotter
