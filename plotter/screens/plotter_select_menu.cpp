// PLOTTER SELECT MENU with its plotter list and port list.
#include "plotter/screens/plotter_select_menu.h"

#include <string>

#include "common/control_record.h"
#include "common/frame.h"
#include "common/touch.h"
#include "plotter/plotter_traits.h"

namespace quillet::plotter {

const PlotterChoice plotter_choices[6] = {
    {" 0 SPECIFY COMM PORT", "", 0},
    {" 1 HP 7470A or IBM 7371", "HP 7470A                ", 1},
    {" 2 HP 7475A/7550 or IBM 7372", "HP 7475A                ", 2},
    {" 3 HOUSTON INSTRUMENTS DMP-40", "DMP-40                  ", 3},
    {" 4 ROLAND DG", "ROLAND DG               ", 2},
    {" 5 SWEET-P SIX SHOOTER", "SIX SHOOTER             ", 2},
};

namespace {

constexpr std::string_view select_prompt =
    "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) FROM PLOTTER SELECT MENU";
constexpr std::string_view invalid_option = "*** ERROR - INVALID OPTION SELECTED.  TRY AGAIN";
constexpr std::string_view port_options[3] = {" 0 SPECIFY PLOTTER", " 1 COMM PORT 1",
                                              " 2 COMM PORT 2"};

void print_at(platform::TextScreen& screen, int row, int col, std::string_view text,
              bool line_end = false) {
  screen.locate(row, col);
  screen.print(text, line_end);
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::string option(std::string_view text) { return std::string(1, full_block) + std::string(text); }

bool is_r(const platform::KeyText& key) { return key == "R" || key == "r"; }

// The answer is exactly one character from `first` to `last`.
bool one_of(const platform::KeyText& answer, char first, char last) {
  return answer.size() == 1 && answer[0] >= first && answer[0] <= last;
}

// Reads the keyboard and the pen until there is an answer; touches on rows 6-16 store the
// plotter model of their row.
platform::KeyText read_answer(Framework& fw, std::int16_t& model) {
  platform::KeyText answer;
  while (answer.empty()) poll(fw, answer, touch::plotter_select_menu, model);
  return answer;
}

void show_plotter_list(platform::TextScreen& screen) {
  print_at(screen, 6, 10, option(plotter_choices[0].option), true);
  for (int choice = 1; choice <= 5; ++choice) {
    print_at(screen, 6 + 2 * choice, 10, option(plotter_choices[choice].option) + blanks(15));
  }
}

void show_port_list(platform::TextScreen& screen, const std::string& port) {
  print_at(screen, 3, 27, "  CURRENT COMM PORT:  " + port + blanks(10));
  for (int i = 0; i < 3; ++i) print_at(screen, 6 + 2 * i, 10, option(port_options[i]) + blanks(15));
  for (int row = 12; row <= 16; row += 2) print_at(screen, row, 10, blanks(30));
}

// The current plotter on row 3; returns the model worked with for it.
std::int16_t show_current_plotter(platform::TextScreen& screen, std::int16_t model) {
  print_at(screen, 3, 27, "CURRENT PLOTTER:  ");
  const bool listed = model >= 1 && model <= 5;
  screen.print(listed ? std::string(plotter_choices[model].current) : blanks(19), true);
  return listed ? plotter_choices[model].model : model;
}

// The plotter list, until R leaves the menu (false) or choice 0 asks for the port list (true).
// `saved` is the model worked with for the current choice.
bool plotter_list(Framework& fw, std::int16_t& model, std::int16_t& saved) {
  auto& screen = fw.screen();
  show_plotter_list(screen);
  for (;;) {
    saved = show_current_plotter(screen, model);
    const platform::KeyText answer = read_answer(fw, model);
    if (is_r(answer)) return false;
    if (!one_of(answer, '0', '5')) {
      fw.set_message(invalid_option);
      show_message(fw);
      model = saved;
      continue;
    }
    model = static_cast<std::int16_t>(answer[0] - '0');
    if (model == 0) return true;
    fw.set_message("PLOTTER SELECTION UPDATED");
    show_message(fw);
  }
}

// The port list, until R leaves the menu (false) or an answer of 0, 1 or 2 brings the plotter
// list back (true). While it is open the model is 0, and a touch off its rows repeats the model
// held at that moment as the answer.
bool port_list(PlotterProgram& program, std::int16_t& model, std::int16_t saved) {
  Framework& fw = program.fw;
  fw.set_message_colour(7);
  show_message(fw);
  show_port_list(fw.screen(), program.port);
  for (;;) {
    const platform::KeyText answer = read_answer(fw, model);
    if (is_r(answer)) return false;
    if (one_of(answer, '0', '2')) {
      if (answer != "0") {
        program.port = answer;
        fw.set_message("COMM PORT " + program.port + " SELECTED");
        show_message(fw);
      }
      return true;
    }
    fw.set_message(invalid_option);
    show_message(fw);
    model = saved;
  }
}

}  // namespace

void plotter_select_menu(PlotterProgram& program) {
  Framework& fw = program.fw;
  auto& screen = fw.screen();
  std::int16_t& model = program.plot.plotter_model;

  force_clock_redraw(fw);
  program.plot.layout.paper_size = 0;
  print_at(screen, 1, 36, "QUILLET");
  print_at(screen, 2, 30, "PLOTTER SELECT MENU ");
  print_at(screen, 20, 1, std::string(platform::TextScreen::cols, '_'));
  print_at(screen, 22, 3, select_prompt);
  print_at(screen, 24, 3, "MESSAGE = ");
  fw.set_message_colour(7);
  show_message(fw);
  // The choice made when the menu was last left, 4 and 5 included; a NUL there gives 0.
  if (field_of(program.common, record_layout::chosen_plotter) != " ") {
    model = field_number(program.common, record_layout::chosen_plotter);
  }

  std::int16_t saved = model;
  while (plotter_list(fw, model, saved) && port_list(program, model, saved)) model = saved;

  // Position 27 keeps the choice itself; the program goes on with the model worked with.
  program.common = with_chosen_plotter(program.common, model);
  model = saved;
  for (int row = 6; row <= 16; row += 2) blank_run(screen, row, 10, 35);
  blank_run(screen, 3, 27, 30);
  blank_run(screen, 22, 3, 72);
}

}  // namespace quillet::plotter
