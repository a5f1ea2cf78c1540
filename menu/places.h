// The fixed places of the menu program, gone to by its top loop or thrown as ContinueAt and
// caught where they are owned.
#pragma once

#include "common/program.h"

namespace quillet::menu {

enum class Place {
  main_menu_from_scratch,  // clear screen, colours, frame, main menu, pending message
  main_menu_over_screen,   // the main menu drawn over what the screen shows
  main_menu_from_frame,    // frame and main menu, the screen not cleared
  main_menu_only,          // the main menu's options alone
  end_of_chaining_step,    // the chain did not happen: back to the main-menu dispatch
  conversion_menu,         // the FILE CONVERSION MENU shown again
  conversion_open,         // owned by the conversion: open the file to convert again
  end_program,             // the program ends (it has chained)
};
constexpr bool is_place_enum(Place) { return true; }

}  // namespace quillet::menu
