// The menu program's data for the shared framework: its traits, the touch layouts of its menus
// and the directory listing each main-menu option asks for.
#pragma once

#include "common/framework.h"
#include "common/name_entry.h"
#include "common/touch.h"

namespace quillet::menu {

const ProgramTraits& menu_traits();

// The listing of a directory request by the main-menu option being carried out (2 drawings and
// templates, 3 drawings, 4 templates, 6 by conversion kind: 1-2 drawings, 3-4 templates). Any
// other option lists drawings.
ListingPlan listing_for_option(int option, int conversion_kind);

// The touch layouts of the menus. The menus of main-menu options 1, 3, 5 and 6 answer R on rows
// 22-23, columns 31-54; the main menu has no R area.
namespace touch {
// MAIN MENU: rows 4-18 step 2 are options 1-8 while no key was read.
extern const TouchLayout main_menu;
// INFORMATION MENU (option 1, first level): slot 0 is the information choice, slot 1 the
// sub-choice of the second level, which follows a touch on the first level in the same poll (a
// touch on choice 2 stores sub-choice 2 too).
extern const TouchLayout information_menu;
// DRAWING INFORMATION menu (option 1, second level): rows 5-17 step 2 are sub-choices 1-7. The
// information choice is not touched here: it stays 2, so leaving a page view comes back to this
// menu. (The first-level layout would move it to the row touched and drop the sub-choice.)
extern const TouchLayout drawing_information_menu;
// Printing (option 3): nothing but the R area. The printer menu of option 5 takes
// printer_menu whichever option opened it, so its printers can be touched from option 3 too.
extern const TouchLayout print_choice;
// The printer menu (option 5): printers 1-7 left, 8 and 9 right.
extern const TouchLayout printer_menu;
// FILE CONVERSION MENU (option 6): rows 6-12 step 2 are conversion kinds 1-4.
extern const TouchLayout conversion_menu;
}  // namespace touch

}  // namespace quillet::menu
