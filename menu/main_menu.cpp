// MAIN MENU: its display, its input loop and the dispatch of the eight options.
#include <algorithm>
#include <array>
#include <string>

#include "common/failure_rules.h"
#include "common/frame.h"
#include "common/numbers.h"
#include "common/prompts.h"
#include "common/touch.h"
#include "menu/menu_traits.h"
#include "menu/screens.h"

namespace quillet::menu {

namespace {

// Shows the main menu, takes a choice by key or pen and carries it out. main_menu loops until an
// option or F1 is accepted, then dispatch runs the option's screens and returns the Place where
// the top loop goes on. Options that start another program end in chaining_step, which saves the
// control record before it chains. A pen choice arrives in p.selected_option directly, while a key
// arrives in p.last_key and main_menu turns it into a number.
struct MainOption {
  int row;
  const char* text;
};
// The rows must agree with the touch table main_rows and with the blanking of rows 4 to 18 in
// main_menu.
constexpr MainOption main_options[] = {
    {4, " 1 INFORMATION MENU"},      {6, " 2 CREATE OR UPDATE A DRAWING"},
    {8, " 3 PRINT A DRAWING"},       {10, " 4 CREATE OR UPDATE TEMPLATES"},
    {12, " 5 SPECIFY PRINTER"},      {14, " 6 CONVERT DRAWING RESOLUTIONS"},
    {16, " 7 PLOTTER SUPPORT MENU"}, {18, " 8 EXIT TO SYSTEM (DOS)"},
};

constexpr std::string_view invalid_main_option = "***ERROR - INVALID OPTION SELECTED, TRY AGAIN   ";

// The largest figure that fits columns 70-80 with its blanks.
constexpr std::int64_t largest_figure = 999999999;

// Display steps 5 and 6: the title, the options and the version line, then the prompt.
void draw_main_menu(MenuProgram& p) {
  auto& screen = p.fw.screen();
  force_clock_redraw(p.fw);
  blank_run(screen, 2, 20, 60);
  screen.locate(2, 35);
  screen.print("MAIN MENU");
  for (const MainOption& option : main_options) {
    screen.locate(option.row, 10);
    screen.print(std::string(1, full_block) + option.text);
  }
  screen.locate(25, 17);
  screen.print("Version 1.4");
  p.selected_option = 0;
  p.last_key.clear();
  screen.locate(22, 3);
  // The 40 blanks reach column 73 and wipe the tail of a longer prompt, such as the one the
  // INFORMATION MENU leaves on row 22 after R.
  screen.print("SELECT ONE OF THE ABOVE OPTIONS" + std::string(40, ' '));
}

// Waits for a key or a touch. A touch on an option row chooses it while no key came in the same
// poll; any other touch answers "0". Returns whether the pen chose.
bool read_main_menu_choice(MenuProgram& p) {
  auto& host = p.fw.host();
  // The slot is tied to the program's own fields, so a touch puts its choice where main_menu reads
  // it.
  const std::array<TouchSlot, 1> slots{{{p.selected_option, p.last_key}}};
  for (;;) {
    p.last_key = host.keyboard.read_key();
    // Noted before the touch handler runs, because a touch can fill last_key as well.
    const bool key_read = !p.last_key.empty();
    const bool touched = touch_handler(p.fw, touch::main_menu, slots, key_read);
    if (touched) return true;
    if (key_read) return false;
    host.wait.idle();
  }
}

Place dispatch(MenuProgram& p) {
  switch (p.selected_option) {
    case 1:
      information_viewer(p);
      return Place::main_menu_only;
    case 2:
      p.names().listing = listing_for_option(2, 0);
      update_drawing(p);
      return chaining_step(p, "ROVEVAV");
    case 3:
      p.names().listing = listing_for_option(3, 0);
      // With a printer already chosen, say 4, printing goes straight on; with 0 the printer menu
      // comes first, and leaving it without a choice returns to the main menu.
      if (p.printer_number >= 1 && p.printer_number <= 9) {
        save_control_record(p);
      } else if (!printer_specification_menu(p)) {
        return Place::main_menu_over_screen;
      }
      return chaining_step(p, "PRINT");
    case 4:
      p.names().listing = listing_for_option(4, 0);
      update_template(p);
      return chaining_step(p, "CREATE");
    case 5:
      printer_specification_menu(p);
      return Place::main_menu_over_screen;
    case 6:
      // Handed to the top loop rather than called here; the failure rules name the same Place to
      // bring the conversion menu back.
      return Place::conversion_menu;
    case 7:
      return chaining_step(p, "QUILPEN");
    default:
      break;
  }
  // Option 8. After a failed exit save the user has seen why; a second 8 leaves without saving.
  if (!p.exit_save_failed) {
    // Set before the save, because a disk failure there goes to the failure rules and does not
    // come back to this line.
    p.exit_save_failed = true;
    save_control_record(p);
  }
  p.fw.screen().clear();
  return Place::end_program;
}

}  // namespace

void show_test_name_figure(MenuProgram& p) {
  // The comparison is exact: the name carries a trailing blank to fill eight characters, and mixed
  // case does not match.
  if (p.drawing_name() != "TESTZED " && p.drawing_name() != "testzed ") return;
  const std::int64_t free = std::clamp<std::int64_t>(p.options.free_memory(), 0, largest_figure);
  auto& screen = p.fw.screen();
  screen.locate(25, 70);
  screen.print(integer_field(static_cast<long>(free)));
}

// The entry says how much is redrawn: colours does everything, frame leaves the colours alone, and
// menu draws just the options and the prompt.
Place main_menu(MenuProgram& p, MainMenuEntry entry) {
  auto& screen = p.fw.screen();
  if (entry == MainMenuEntry::colours) {
    screen.set_colours(7, p.colour_number == 1 ? 1 : 0);
    if (p.clear_screen) {
      screen.clear();
      p.clear_screen = false;
    }
    screen.show_cursor(false);
    show_test_name_figure(p);
  }
  if (entry != MainMenuEntry::menu) draw_frame(p.fw);
  for (;;) {
    draw_main_menu(p);
    const bool by_pen = read_main_menu_choice(p);
    if (!by_pen) p.selected_option = integer_value(numeric_value(p.last_key));
    if (p.last_key.size() == 2 && static_cast<unsigned char>(p.last_key[1]) == 59) {
      // F1: the other screen colours, on a cleared screen.
      p.colour_number = static_cast<std::int16_t>(p.colour_number ^ 1);
      // The record keeps the colour as text. Updating it here lets the next save see the change.
      p.record.values().colour_flag = std::to_string(p.colour_number);
      p.clear_screen = true;
      p.exit_save_failed = false;
      return Place::main_menu_over_screen;
    }
    // The length test refuses two-character keys whatever their number; a touch off the options
    // gives 0 and is refused by the range.
    if (p.selected_option >= 1 && p.selected_option <= 8 && p.last_key.size() == 1) break;
    p.fw.set_message(invalid_main_option);
    show_message(p.fw);
  }
  blank_message_line(p.fw);
  // Option 8 skips this block, so its failed-save flag survives until dispatch reads it.
  if (p.selected_option <= 7) {
    blank_option_rows(p.fw, 4, 18, 2);
    blank_run(screen, 25, 15, 65);
    p.exit_save_failed = false;
  }
  return dispatch(p);
}

Place chaining_step(MenuProgram& p, std::string_view target) {
  auto& screen = p.fw.screen();
  blank_run(screen, 22, 3, 77);
  // With both names on drive A the program disk may have been swapped for a data disk, so it is
  // asked for before the save and the chain.
  if (both_drives_a(p.names())) wait_for_program_disk(p.fw);
  p.fw.set_message("PROGRAM LOADING");
  show_message(p.fw);
  screen.locate(1, 1);
  save_control_record(p);
  {
    // The step covers the chain alone: a program that is not found leads to failed_chain, while a
    // failed save above falls under the control record's rules.
    DuringStep step(steps::start_program);
    p.fw.host().chainer.chain(target, p.record.common_storage());
  }
  return Place::end_program;
}

Place failed_chain(MenuProgram& p) {
  p.fw.set_steady_message("INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND TRY AGAIN");
  // The frame entry does not clear the screen, so it is done here.
  p.fw.screen().clear();
  return main_menu(p, MainMenuEntry::frame);
}

}  // namespace quillet::menu
