// PLOTTER SELECT MENU: the plotter model and, in its port list, the serial port.
#pragma once

#include <cstdint>
#include <string_view>

#include "plotter/plotter_program.h"

namespace quillet::plotter {

// One plotter of the list: its option text, the CURRENT PLOTTER text (24 characters) and the
// model the program works with. Choice 0 opens the port list.
struct PlotterChoice {
  std::string_view option;
  std::string_view current;
  std::int16_t model;
};
// Choices 0 to 5. The Roland DG and the Six Shooter are driven as the HP 7475A.
extern const PlotterChoice plotter_choices[6];

// The menu, left only with R (key, or a touch on row 22 right of column 35). While it is open
// plot.plotter_model holds the menu number of the choice (0-5); on leaving, position 27 of
// common storage gets that digit and plot.plotter_model becomes the model worked with (1, 2 or
// 3; 0 when none was chosen). The port list sets the port. Each opening sets the paper size
// back to 8 1/2 x 11. A message left pending by the caller is shown steady.
void plotter_select_menu(PlotterProgram& program);

}  // namespace quillet::plotter
