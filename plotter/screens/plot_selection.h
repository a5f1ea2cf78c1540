// The screens that set up a plot: SELECT DRAWING, PAGE SELECTION and the PLOTTER FORMAT MENU
// with its paper options.
#pragma once

#include "plotter/engine/plot_engine.h"
#include "plotter/plotter_program.h"

namespace quillet::plotter {

// SELECT DRAWING: returns with the current drawing name (and the drawing drive) set. An answer
// of R (or B:R) restores the name and shows the support menu: it does not return then.
// `show_pending_message`: the last plot stopped on a missing page file, and the pending message
// tells which drawing was not found.
void select_drawing(PlotterProgram& program, bool show_pending_message);

// PAGE SELECTION, then the Esc confirmation: returns with a valid starting page text ("01" to
// "99"); Esc cancels the plot and does not return.
void select_start_page(PlotterProgram& program);

// The PLOTTER FORMAT MENU, opened after the engine has sent the paper command of the paper size
// in force. Returns with a format number 1-7; the paper keys (model 2 and up) send their
// paper command through the engine and ask again. Returns false for R (the caller starts the
// plot again), true for a format.
bool select_format_and_paper(PlotterProgram& program, PlotEngine& engine);

}  // namespace quillet::plotter
