// The menu program QUILLET: its state, shared by every screen, and its run from start-up to
// option 8 or a chain.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/control_record.h"
#include "common/framework.h"
#include "common/names.h"
#include "menu/conversion/conversion_menu_screen.h"
#include "menu/places.h"
#include "platform/host.h"
#include "platform/keys.h"

namespace quillet::menu {

// The information viewer's page store and what it remembers between its screens.
struct InformationState {
  static constexpr int slots = 97;  // pages 1-96; slot 0 is never used
  static constexpr int lines_per_page = 17;
  static constexpr int line_width = 65;
  std::array<std::string, slots> pages;
  int page_count = 0;
  int current_page = 1;
  std::int16_t sub_choice = 0;  // on the DRAWING INFORMATION menu
  platform::KeyText answer;
  platform::KeyText sub_answer;
  std::string file_name;
  std::string title;
  platform::KeyText paging_key;  // the remembered paging key
  bool missing_file = false;
  // The load stopped at 96 pages; the paging loop says so once its first blanking is done.
  bool too_large = false;

  void empty_store();
};

struct MenuOptions {
  // The free-memory figure shown for the test drawing name.
  std::function<std::int64_t()> free_memory;
};

// Everything the screens of the menu program share.
struct MenuProgram {
  MenuProgram(platform::Host host, std::string common, MenuOptions options = {});
  MenuProgram(const MenuProgram&) = delete;
  MenuProgram& operator=(const MenuProgram&) = delete;

  Framework fw;
  ControlRecord record;
  MenuOptions options;

  std::int16_t printer_number = 0;  // 0: no printer chosen
  std::int16_t colour_number = 0;   // 1: white on blue
  std::int16_t selected_option = 0;
  platform::KeyText last_key;
  bool clear_screen = false;
  // The held value of a touch off the options, shared by the INFORMATION MENU (its information
  // choice) and the FILE CONVERSION MENU (its conversion kind): a stray touch repeats the kind
  // converted last, and is refused right after the INFORMATION MENU, which leaves its own choice
  // here.
  std::int16_t held_choice = 0;
  InformationState info;
  // The FILE CONVERSION MENU's engine (its drawing record buffer), kind and paths.
  FileConversion conversion;
  // Option 8 met a disk failure while saving the control record: chosen again right away, it
  // ends the program without saving, so an unwritable default drive never traps the user.
  bool exit_save_failed = false;

  // The current names are the control record's working values; the drives are the
  // framework's, which the name entry changes. The control record takes the drives when it is
  // saved and gives them back when it has merged (save_control_record, start-up).
  std::string& drawing_name() { return record.values().drawing_name; }
  std::string& template_name() { return record.values().template_name; }
  NameSetup& names() { return fw.names(); }
  std::string& drawing_drive() { return fw.names().drawing_drive; }
  std::string& template_drive() { return fw.names().template_drive; }
};

// Save if changed: the control record written when a watched value changed since the last
// save. A disk failure goes to the program's failure rules.
void save_control_record(MenuProgram& p);

// Runs the menu program on `host` with the common storage it was started with: start-up, the
// MAIN MENU and everything it leads to, until option 8 or a chain. Returns the exit status.
// A failure no rule handles goes on as a thrown platform::HostFailure.
int run_menu_program(platform::Host host, std::string common, MenuOptions options = {});

// The program's top loop from start-up on; run_menu_program installs the failure rules first.
void run(MenuProgram& program);

}  // namespace quillet::menu
