// FILE CONVERSION MENU (main-menu option 6). The conversion between medium and high resolution
// is not part of this version: the menu shows its title, says so on the message line and goes
// back to the main menu. The conversion, when it comes, takes this screen over (its menu, its
// prompts and the file loop); held_choice is its touch's held conversion kind.
#include "common/frame.h"
#include "menu/screens.h"

namespace quillet::menu {

Place file_conversion_menu(MenuProgram& p) {
  auto& screen = p.fw.screen();
  screen.locate(2, 24);
  screen.print("      FILE CONVERSION MENU          ");
  p.fw.set_message("FILE CONVERSION IS NOT PART OF THIS VERSION");
  return Place::main_menu_over_screen;
}

}  // namespace quillet::menu
