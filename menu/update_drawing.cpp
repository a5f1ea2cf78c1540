// UPDATE  DRAWING and UPDATE TEMPLATE: the current drawing and template confirmed or changed
// before the drawing editor or the template program is started.
#include <string>

#include "common/frame.h"
#include "common/name_entry.h"
#include "common/prompts.h"
#include "menu/screens.h"

namespace quillet::menu {

namespace {

enum class Variant { drawing, template_only };

// The entry at the cursor placed by the caller; a drive typed in front of the name changes the
// drive of the entry kind.
NameEntry enter_at(MenuProgram& p, int row, int col) {
  auto& screen = p.fw.screen();
  screen.locate(row, col);
  screen.show_cursor(true);
  return enter_name(p.fw, p.names());
}

void drawing_prompt(MenuProgram& p) {
  auto& screen = p.fw.screen();
  screen.locate(2, 32);
  screen.print("UPDATE  DRAWING");
  screen.locate(4, 25);
  screen.print("CURRENT  DRAWING = " + p.drawing_drive() + p.drawing_name());
  screen.locate(22, 3);
  screen.print(std::string(1, full_block) + " PLEASE SPECIFY A DRAWING =    ");
  p.names().remembered_drawing = p.drawing_name();
  p.drawing_name().clear();
  p.names().kind = EntryKind::drawing;
  offer_directory(p.fw, p.names());
  const NameEntry got = enter_at(p, 22, 32);
  p.drawing_name() = got.length > 0 ? got.entry : p.names().remembered_drawing;
}

void template_prompt(MenuProgram& p, Variant variant) {
  auto& screen = p.fw.screen();
  if (variant == Variant::template_only) {
    screen.locate(2, 32);
    screen.print("UPDATE TEMPLATE");
  }
  screen.locate(4, 25);
  screen.print("CURRENT TEMPLATE = " + p.template_drive() + p.template_name());
  screen.locate(22, 3);
  screen.print(std::string(1, full_block) +
               " PLEASE SPECIFY A TEMPLATE MENU = " + std::string(25, ' '));
  p.names().remembered_template = p.template_name();
  p.template_name().clear();
  p.names().kind = EntryKind::template_name;
  // Option 2 leaves what its drawing prompt offered on the screen.
  if (variant == Variant::template_only) {
    offer_directory(p.fw, p.names());
  }
  const NameEntry got = enter_at(p, 22, 38);
  p.template_name() = got.length > 0 ? got.entry : p.names().remembered_template;
  if (variant == Variant::drawing) {
    screen.locate(4, 18);
    screen.print("DRAWING = " + p.drawing_drive() + p.drawing_name() +
                     "  TEMPLATE = " + p.template_drive() + p.template_name(),
                 true);
  } else {
    screen.locate(4, 44);
    screen.print(p.template_drive() + p.template_name() + std::string(7, ' '));
  }
  confirm_or_cancel(p.fw);
}

}  // namespace

void update_drawing(MenuProgram& p) {
  drawing_prompt(p);
  template_prompt(p, Variant::drawing);
}

void update_template(MenuProgram& p) { template_prompt(p, Variant::template_only); }

}  // namespace quillet::menu
