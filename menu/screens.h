// The screens of the menu program, each named after its title, and the steps between them.
#pragma once

#include <string_view>

#include "menu/menu_program.h"
#include "menu/places.h"

namespace quillet::menu {

// Where a display of the MAIN MENU starts.
enum class MainMenuEntry {
  colours,  // colours (clearing the screen when asked), the test name figure, frame, menu
  frame,    // frame and menu
  menu,     // the menu alone
};

// MAIN MENU: the display from `entry`, the input loop and the dispatch of the chosen option.
// Returns where the program goes next.
Place main_menu(MenuProgram& p, MainMenuEntry entry);

// The free-memory figure at row 25, column 70 when the drawing is the test drawing "TESTZED "
// (or "testzed ").
void show_test_name_figure(MenuProgram& p);

// Starts `target` ("ROVEVAV", "PRINT", "CREATE", "QUILPEN") with the control record, asking
// for the program disk first when both data drives are drive A. Returns only when the chained
// program ended the run without ending this one (a test's chainer); a chain that fails
// continues at end_of_chaining_step.
Place chaining_step(MenuProgram& p, std::string_view target);
// The dispatch after a failed chain: the steady message on a cleared screen, then the frame
// and the menu.
Place failed_chain(MenuProgram& p);

// UPDATE  DRAWING (option 2): the drawing prompt, the template prompt and the confirmation.
void update_drawing(MenuProgram& p);
// UPDATE TEMPLATE (option 4): the template prompt and the confirmation.
void update_template(MenuProgram& p);

// PRINTER SPECIFICATION MENU: true when a printer was chosen; false after R, which puts back
// the printer of the last save (the caller then shows the main menu over the screen).
bool printer_specification_menu(MenuProgram& p);

// The information viewer of option 1: INFORMATION MENU, DRAWING INFORMATION menu and the page
// view. Returns when R is chosen on the INFORMATION MENU.
void information_viewer(MenuProgram& p);
// INFORMATION MENU: false when R was chosen.
bool information_menu(MenuProgram& p);
// DRAWING INFORMATION menu: false when R was chosen.
bool drawing_information_menu(MenuProgram& p);
// The page view of the chosen file: loads it, shows page 1 and pages until R. False when the
// file gave no page (the INFORMATION MENU then says so).
bool information_page_view(MenuProgram& p);

// FILE CONVERSION MENU (option 6). Returns where the program goes next.
Place file_conversion_menu(MenuProgram& p);

}  // namespace quillet::menu
