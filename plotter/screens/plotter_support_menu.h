// PLOTTER SUPPORT MENU: plot a drawing, or choose the plotter and its port; R goes back to the
// menu program.
#pragma once

#include "plotter/places.h"
#include "plotter/plotter_program.h"

namespace quillet::plotter {

// Draws the menu: the frame, the title, the two options and the pending message. Row 2 from
// column 20 and rows 3 to 19 are blanked first, so nothing of an abandoned plot or selection
// screen stays around it.
void show_support_menu(PlotterProgram& program);

// The menu and its input loop. Option 1 continues at start_plot; option 2 opens the PLOTTER
// SELECT MENU and shows this menu again when it is left; R chains back to the menu program
// (end_program once the chain has started it). Anything else says the option is invalid and
// asks again, the options staying on the screen.
Place plotter_support_menu(PlotterProgram& program);

// Going back to the menu program: the program-disk prompt when both data drives are drive A
// (Esc there cancels to the support menu), the control record rebuilt in common storage, and
// the chain to QUILLET. A chain that fails is for the failure rules (the support menu with
// their message); one that succeeds ends the program.
Place go_back_to_menu_program(PlotterProgram& program);

}  // namespace quillet::plotter
