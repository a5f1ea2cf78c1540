// FILE CONVERSION MENU (main-menu option 6): the menu program's entry to the conversion screen
// (menu/conversion/conversion_menu_screen.h) with the program's current names, its conversion
// state and the held choice it shares with the INFORMATION MENU.
#include "menu/conversion/conversion_menu_screen.h"
#include "menu/screens.h"

namespace quillet::menu {

Place file_conversion_menu(MenuProgram& p) {
  return file_conversion_menu(p.fw, p.conversion, p.held_choice,
                              CurrentNames{p.drawing_name(), p.template_name()});
}

}  // namespace quillet::menu
