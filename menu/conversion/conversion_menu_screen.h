// The FILE CONVERSION MENU of main-menu option 6: the menu, the two name prompts, the paths
// and the same-name test, then the conversion step with its file loop.
#pragma once

#include <cstdint>
#include <string>

#include "common/framework.h"
#include "menu/conversion/conversion_engine.h"
#include "menu/places.h"
#include "platform/disk.h"

namespace quillet::menu {

// What the conversion keeps from its menu to its step: the engine, the kind and both paths.
struct FileConversion {
  explicit FileConversion(platform::Drives& drives) : engine(drives) {}
  ConversionEngine engine;
  int kind = 0;
  std::string old_path;
  std::string new_path;
};

// The program's current drawing and template names (8 characters, blank-filled), which the
// prompts default to and set.
struct CurrentNames {
  std::string& drawing;
  std::string& template_name;
};

// The menu and its prompts. `held_choice` is the menu program's held choice for touches off
// every option, the one the INFORMATION MENU holds too: a touch off the options repeats the
// kind chosen last here, and right after the INFORMATION MENU it is refused. Returns
// Place::main_menu_over_screen after R (the drawing record buffer emptied, the option rows
// blanked), or, with a kind and both paths set, the result of the conversion step:
// Place::conversion_menu, the menu again with the run's message.
Place file_conversion_menu(Framework& fw, FileConversion& conversion, std::int16_t& held_choice,
                           CurrentNames names);

// The confirmation, the data-diskette prompt when both drives are drive A, the file loop and
// the blanking after it; the run's message is left pending for the menu. Esc at the
// confirmation runs the program's Esc cancel.
void conversion_step(Framework& fw, FileConversion& conversion);

}  // namespace quillet::menu
