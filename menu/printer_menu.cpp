// PRINTER SPECIFICATION MENU: the printer the printing program will drive, one digit kept in
// the control record.
#include <array>
#include <string>

#include "common/frame.h"
#include "common/numbers.h"
#include "common/touch.h"
#include "menu/menu_traits.h"
#include "menu/screens.h"

namespace quillet::menu {

namespace {

// Runs a menu of nine printers that ends with a choice or with R. Typed keys and touches meet in
// one string, the record's printer field, which the loop overwrites on each poll and then judges.
// A chosen digit ends up both there and in p.printer_number; R puts both back to the last saved
// printer.
struct PrinterOption {
  int row, col;
  const char* text;
};
constexpr PrinterOption printers[] = {
    {6, 10, " 1 EPSON MX/FX 80 OR 100"},
    {8, 10, " 2 IBM GRAPHICS"},
    {10, 10, " 3 GEMINI 10 OR 15"},
    {12, 10, " 4 MANNESMAN TALLY"},
    {14, 10, " 5 OKIDATA 84 STEP 1"},
    {16, 10, " 6 NEC (8023) / CITOH"},
    {18, 10, " 7 IDS (PRISM)"},
    {6, 40, " 8 OKIDATA 92/93 AND 84 STEP 2"},
    {8, 40, " 9 IBM COLOR GRAPHICS PRINTER"},
};

// The length is tested first, so an empty field is never indexed and a longer one such as "12" is
// refused.
bool is_printer_digit(const std::string& field) {
  return field.size() == 1 && field[0] >= '1' && field[0] <= '9';
}

}  // namespace

bool printer_specification_menu(MenuProgram& p) {
  auto& screen = p.fw.screen();
  auto& host = p.fw.host();
  force_clock_redraw(p.fw);
  screen.locate(1, 36);
  screen.print("QUILLET");
  screen.locate(2, 27);
  screen.print("PRINTER SPECIFICATION MENU");
  for (const PrinterOption& printer : printers) {
    screen.locate(printer.row, printer.col);
    screen.print(std::string(1, full_block) + printer.text);
  }
  screen.locate(20, 1);
  screen.print(std::string(80, '_'));
  screen.locate(24, 3);
  screen.print("MESSAGE = " + std::string(67, ' '));
  screen.locate(22, 3);
  screen.print("SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO MAIN MENU");

  // The key goes straight into the printer field; a touch makes it the digit of the printer
  // number as the touch left it, or "R".
  std::string& field = p.record.values().printer_model;
  const std::array<TouchSlot, 1> slots{{{p.printer_number, field}}};
  for (;;) {
    field = host.keyboard.read_key();
    // Taken before the touch handler runs, because a touch can fill the same field and would then
    // look like a key.
    const bool key_read = !field.empty();
    const bool touched = touch_handler(p.fw, touch::printer_menu, slots, key_read);
    if (field.empty()) {
      if (!touched) host.wait.idle();
      continue;
    }
    if (field == "R" || field == "r") {
      const auto& saved = p.record.last_saved();
      // Polling has already overwritten the old digit, so it must come from the last save; with
      // nothing saved the field becomes empty.
      field = saved ? saved->printer_model : std::string();
      p.printer_number = integer_value(numeric_value(field));
      blank_option_rows(p.fw, 4, 18, 2);
      return false;
    }
    if (is_printer_digit(field)) break;
    p.fw.set_message("***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
    show_message(p.fw);
  }
  // A typed digit has not set the number yet, so it is derived here: '7' - '0' gives 7.
  p.printer_number = static_cast<std::int16_t>(field[0] - '0');
  blank_option_rows(p.fw, 4, 18, 2);
  blank_run(screen, 22, 3, 77);
  return true;
}

}  // namespace quillet::menu
