// PLOTTER SUPPORT MENU and the way back to the menu program.
#include "plotter/screens/plotter_support_menu.h"

#include <string>
#include <string_view>

#include "common/control_record.h"
#include "common/failure_rules.h"
#include "common/frame.h"
#include "common/name_entry.h"
#include "common/numbers.h"
#include "common/prompts.h"
#include "common/touch.h"
#include "plotter/plotter_traits.h"
#include "plotter/screens/plotter_select_menu.h"
#include "plotter/start_plot.h"

namespace quillet::plotter {

namespace {

constexpr std::string_view support_prompt =
    "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) TO THE MAIN MENU";
constexpr std::string_view invalid_option = "ERROR - INVALID OPTION SELECTED, TRY AGAIN";

void print_at(platform::TextScreen& screen, int row, int col, std::string_view text) {
  screen.locate(row, col);
  screen.print(text);
}

std::string option(std::string_view text) { return std::string(1, full_block) + std::string(text); }

bool is_r(const platform::KeyText& key) { return key == "R" || key == "r"; }

}  // namespace

// The blanking comes before the frame because it runs the full width of rows 3 to 19 and would
// erase any part of the frame there.
void show_support_menu(PlotterProgram& program) {
  Framework& fw = program.fw;
  auto& screen = fw.screen();
  blank_run(screen, 2, 20, 61);
  for (int row = 3; row <= 19; ++row) blank_run(screen, row, 1, platform::TextScreen::cols);
  screen.show_cursor(false);
  show_test_name_figure(program);
  draw_frame(fw);
  force_clock_redraw(fw);
  print_at(screen, 2, 30, "PLOTTER SUPPORT MENU");
  print_at(screen, 6, 10, option(" 1 PLOT A DRAWING"));
  print_at(screen, 8, 10, option(" 2 SPECIFY PLOTTER / COMM PORT"));
  show_message(fw);
}

// The result tells the caller where to go on. Only an invalid answer stays in the outer loop,
// which writes the prompt again but not the options.
Place plotter_support_menu(PlotterProgram& program) {
  Framework& fw = program.fw;
  auto& screen = fw.screen();
  show_support_menu(program);
  for (;;) {
    std::int16_t selected = 0;
    platform::KeyText last_key;
    blank_run(screen, 22, 3, 77);
    print_at(screen, 22, 3, support_prompt);
    // A touch on row 6 or 8 selects its option directly; a key is taken by its numeric value.
    while (selected == 0) {
      poll(fw, last_key, touch::support_menu, selected);
      // With a touch selection the loop condition ends the loop; with neither a touch nor a key it
      // polls again.
      if (selected != 0 || last_key.empty()) continue;
      if (is_r(last_key)) return go_back_to_menu_program(program);
      selected = static_cast<std::int16_t>(numeric_value(last_key));
      // A key with the value 0, such as "0", has to leave the loop here, or it would be passed
      // over without the error message. A "3" leaves by the loop condition and is refused below.
      if (selected == 0) break;
    }
    // The length test refuses a longer key text whose number happens to be 1 or 2.
    const bool valid = (selected == 1 || selected == 2) && last_key.size() == 1;
    blank_message_line(fw);
    if (valid) {
      blank_option_rows(fw, 6, 8, 2);
      if (selected == 1) return Place::start_plot;
      plotter_select_menu(program);
      // Returning, instead of looping, has the whole menu drawn again, since the select menu wrote
      // over the screen.
      return Place::support_menu;
    }
    fw.set_message(invalid_option);
    show_message(fw);
  }
}

Place go_back_to_menu_program(PlotterProgram& program) {
  Framework& fw = program.fw;
  auto& screen = fw.screen();
  blank_option_rows(fw, 6, 8, 2);
  blank_run(screen, 22, 3, 67);
  const NameSetup& names = fw.names();
  // Comes before the port is closed and the record rebuilt, so Esc in this prompt leaves both as
  // they were.
  if (both_drives_a(names)) wait_for_program_disk(fw);
  // A port left open by the last plot is closed (its settings given back) before the menu
  // program takes over.
  if (program.has_plot_flow()) program.plot_flow().engine.close_channel();
  // Has to be done before the chain, which hands this record to the menu program.
  program.common = chain_back_record(program.common, program.plot.drawing_name, names.drawing_drive,
                                     program.plot.plotter_model, program.port);
  fw.set_message("PROGRAM LOADING");
  show_message(fw);
  screen.locate(1, 1);
  {
    // The inner block limits the step to the chain call alone.
    const DuringStep during(quillet::steps::start_program);
    fw.host().chainer.chain("QUILLET", program.common);
  }
  return Place::end_program;
}

}  // namespace quillet::plotter
