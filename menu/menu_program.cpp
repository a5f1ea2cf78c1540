// The menu program's state, its start-up and its top loop.
#include "menu/menu_program.h"

#include <utility>

#include "common/numbers.h"
#include "common/program.h"
#include "menu/failure_table.h"
#include "menu/menu_traits.h"
#include "menu/screens.h"
#include "platform/clock.h"
#include "platform/failure.h"

namespace quillet::menu {

void InformationState::empty_store() {
  for (std::string& page : pages) page.clear();
  page_count = 0;
}

MenuProgram::MenuProgram(platform::Host host, std::string common, MenuOptions opts)
    : fw(host, menu_traits()),
      record(host.drives, std::move(common)),
      options(std::move(opts)),
      conversion(host.drives) {
  if (!options.free_memory) options.free_memory = platform::free_memory_bytes;
  // The Esc cancel: the framework has blanked the work area; what the viewer and the
  // conversion hold goes, and the main menu comes back over the screen.
  fw.set_esc_cancel([this] {
    info.empty_store();
    conversion.engine.close_all_files();
    conversion.engine.empty_drawing_record_buffer();
    continue_at(Place::main_menu_over_screen);
  });
}

namespace {

void drives_from_record(MenuProgram& p) {
  p.drawing_drive() = p.record.values().drawing_drive;
  p.template_drive() = p.record.values().template_drive;
}

}  // namespace

void save_control_record(MenuProgram& p) {
  p.record.values().drawing_drive = p.drawing_drive();
  p.record.values().template_drive = p.template_drive();
  p.record.save_if_changed();
}

namespace {

// Start-up after the failure rules are in force: the working values from common storage (taken
// when the record was made), the merge with CONTROL.REC, and the numbers of the printer and the
// colours, which are taken also when the merge failed and its rule has set the message.
void start_up(MenuProgram& p) {
  continues_after(Place::main_menu_from_scratch, [&] { p.record.start_up_merge(); });
  drives_from_record(p);
  p.printer_number = integer_value(numeric_value(p.record.values().printer_model));
  p.colour_number = integer_value(numeric_value(p.record.values().colour_flag));
}

Place show(MenuProgram& p, Place at) {
  switch (at) {
    case Place::main_menu_from_scratch:
      p.clear_screen = true;
      return main_menu(p, MainMenuEntry::colours);
    case Place::main_menu_over_screen:
      return main_menu(p, MainMenuEntry::colours);
    case Place::main_menu_from_frame:
      return main_menu(p, MainMenuEntry::frame);
    case Place::main_menu_only:
      return main_menu(p, MainMenuEntry::menu);
    case Place::end_of_chaining_step:
      return failed_chain(p);
    case Place::conversion_menu:
    case Place::conversion_open:
      return file_conversion_menu(p);
    case Place::end_program:
      break;
  }
  return Place::end_program;
}

}  // namespace

void run(MenuProgram& p) {
  start_up(p);
  run_program(Place::main_menu_from_scratch, Place::end_program,
              [&](Place at) { return show(p, at); });
}

int run_menu_program(platform::Host host, std::string common, MenuOptions options) {
  MenuProgram program(host, std::move(common), std::move(options));
  FailureContext context{program.fw, &program.conversion};
  RuleHandler<Place, FailureContext> handler(failure_rules(), program.fw, context);
  platform::ScopedFailureHandler installed(&handler);
  run(program);
  return 0;
}

}  // namespace quillet::menu
