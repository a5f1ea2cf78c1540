// The plotter program's data for the shared framework: its traits and the touch layouts of its
// menus.
#pragma once

#include "common/framework.h"
#include "common/touch.h"

namespace quillet::plotter {

const ProgramTraits& plotter_traits();

// The touch layouts of the menus. Every menu answers R on row 22 right of column 35.
namespace touch {
// PLOTTER SUPPORT MENU: rows 6 and 8 are options 1 and 2 while no key was read in the poll.
extern const TouchLayout support_menu;
// PLOTTER FORMAT MENU: the paper options right of column 45 exist for plotter model 2 and up.
const TouchLayout& format_menu(int plotter_model);
// PLOTTER SELECT MENU and its port list: rows 6-16 step 2 are plotter models 0-5.
extern const TouchLayout plotter_select_menu;
}  // namespace touch

}  // namespace quillet::plotter
