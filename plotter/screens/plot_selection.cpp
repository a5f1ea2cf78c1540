// SELECT DRAWING, PAGE SELECTION and the PLOTTER FORMAT MENU.
#include "plotter/screens/plot_selection.h"

#include <array>
#include <string>
#include <string_view>

#include "common/frame.h"
#include "common/name_entry.h"
#include "common/numbers.h"
#include "common/prompts.h"
#include "common/touch.h"
#include "plotter/plotter_traits.h"
#include "plotter/screens/plot_control_screen.h"

namespace quillet::plotter {

namespace {

void print_at(platform::TextScreen& screen, int row, int col, std::string_view text,
              bool line_end = false) {
  screen.locate(row, col);
  screen.print(text, line_end);
}

std::string block(std::string_view text) { return std::string(1, full_block) + std::string(text); }

bool is_r(const std::string& answer) { return answer == "R" || answer == "r"; }

struct FormatOption {
  int row;
  std::string_view text;
};
// The digit in each text is the answer that picks the row, so the list has to agree with the range
// '1' to '7' tested in select_format_and_paper, and its rows with the 5 to 17 by 2 that are
// blanked when that menu is left.
constexpr std::array<FormatOption, 7> format_options = {{
    {5, " 1 ONE SCREEN PLOT"},
    {7, " 2 ONE SCREEN ROTATED PLOT"},
    {9, " 3 TWO SCREEN PLOT"},
    {11, " 4 FOUR SCREEN PLOT"},
    {13, " 5 FOUR SCREEN ROTATED PLOT"},
    {15, " 6 SIX SCREEN PLOT"},
    {17, " 7 EIGHT SCREEN PLOT"},
}};
constexpr std::array<FormatOption, 2> paper_options = {{
    {5, " A PAPER - 8 1/2 X 11"},
    {7, " B PAPER - 11 X 17"},
}};

// The paper size in force on the message line, steady (models 2 and 3).
void show_paper_size(Framework& fw, std::int16_t paper_size) {
  // Only 0 stands for the small sheet; every other value reads as 11 X 17.
  fw.set_steady_message(paper_size == 0 ? "CURRENT PAPER SIZE IS SET TO 8 1/2 X 11"
                                        : "CURRENT PAPER SIZE IS SET TO 11 X 17");
  show_message(fw);
}

}  // namespace

// The framework's name setup is the working state here: the helpers get it with the remembered
// name and the entry kind filled in, and the result is copied from it and from the returned entry
// into the plot state.
void select_drawing(PlotterProgram& program, bool show_pending_message) {
  Framework& fw = program.fw;
  auto& screen = fw.screen();
  PlotState& plot = program.plot;
  NameSetup& names = fw.names();
  blank_run(screen, 2, 20, 40);
  print_at(screen, 2, 32, "SELECT  DRAWING", true);
  blank_run(screen, 3, 20, 40);
  print_at(screen, 4, 26, "CURRENT DRAWING = " + names.drawing_drive + plot.drawing_name, true);
  print_at(screen, 22, 3,
           block(" ENTER A DRAWING ID OR R(eturn) TO PLOTTER SUPPORT MENU =       "));
  if (show_pending_message) show_message(fw);
  // Remembered before the entry starts, so that R can put the name back.
  names.remembered_drawing = plot.drawing_name;
  names.kind = EntryKind::drawing;
  offer_directory(fw, names);
  screen.locate(22, 62);
  screen.show_cursor(true);
  const NameEntry entry = enter_name(fw, names, EntryMode::name);
  screen.show_cursor(false);
  // The entry may have changed the drawing drive; the loader reads the plot state's copy.
  plot.drawing_drive = names.drawing_drive;
  // The length test keeps a drawing whose name merely begins with R from being taken as the return
  // answer; a drawing called just R cannot be chosen here.
  if (entry.length == 1 && !entry.entry.empty() &&
      (entry.entry[0] == 'R' || entry.entry[0] == 'r')) {
    // Only the name is restored: a drive changed in the entry has already been copied to the plot
    // state and stays in force.
    plot.drawing_name = names.remembered_drawing;
    blank_run(screen, 4, 20, 40);
    blank_work_area(fw);
    // This call does not return, so what follows runs only for a drawing answer.
    continue_at(Place::support_menu);
  }
  // An empty answer keeps the current drawing.
  if (entry.length > 0) plot.drawing_name = entry.entry;
  names.remembered_drawing = plot.drawing_name;
  show_test_name_figure(program);
}

// Asks until the page is valid, writing each answer straight into the plot state; the refused text
// stays there only until the next answer replaces it.
void select_start_page(PlotterProgram& program) {
  Framework& fw = program.fw;
  auto& screen = fw.screen();
  PlotState& plot = program.plot;
  blank_work_area(fw);
  print_at(screen, 2, 32, "PAGE  SELECTION", true);
  print_at(screen, 4, 44, fw.names().drawing_drive + plot.drawing_name, true);
  for (;;) {
    // Shown at the top of each round, so the error set at the bottom of a refused round appears
    // together with the new question.
    show_message(fw);
    print_at(screen, 11, 26,
             "SELECT BEGINNING PAGE " + std::string(1, full_block) + " = " + std::string(29, ' '));
    screen.locate(11, 52);
    screen.show_cursor(true);
    const NameEntry entry = enter_name(fw, fw.names(), EntryMode::page);
    if (!entry.entry.empty()) {
      plot.starting_page_text = entry.entry;
    } else {
      // An empty entry means page 1; it is printed in the field so that the operator sees what was
      // taken.
      screen.print("01", true);
      plot.starting_page_text = "01";
    }
    screen.show_cursor(false);
    print_at(screen, 11, 48, " ");
    std::string& page = plot.starting_page_text;
    // The length is judged before the zero is put in front. "7" becomes "07" and passes, "00" has
    // the value 0 and is refused, and "123" is refused for its length. The text is padded through
    // the reference, so the plot state holds two digits afterwards.
    bool valid = page.size() <= 2;
    if (page.size() == 1) page = "0" + page;
    if (valid && numeric_value(page) == 0) valid = false;
    if (valid) break;
    fw.set_message("INVALID PAGE - PLEASE REENTER");
  }
  show_message(fw);
  confirm_or_cancel(fw);
}

// The format number in the plot state serves as both input and result: touches store into it, 8
// and 9 stand in it for A and B paper, and it ends as 1 to 7 when a format is accepted.
bool select_format_and_paper(PlotterProgram& program, PlotEngine& engine) {
  Framework& fw = program.fw;
  auto& screen = fw.screen();
  PlotState& plot = program.plot;
  const bool with_paper = plot.plotter_model > 1;
  blank_run(screen, 11, 26, 53);
  blank_run(screen, 4, 25, 35);
  force_clock_redraw(fw);
  print_at(screen, 2, 30, "PLOTTER FORMAT MENU", true);
  print_at(screen, 3, 22, "DRAWING " + fw.names().drawing_drive + plot.drawing_name, true);
  print_at(screen, 3, 41, "STARTING PAGE " + plot.starting_page_text, true);
  for (const FormatOption& o : format_options) print_at(screen, o.row, 10, block(o.text), true);
  if (with_paper) {
    for (const FormatOption& o : paper_options) print_at(screen, o.row, 50, block(o.text), true);
  }
  // The paper command of the paper size in force went out as the screen opened (the engine
  // sends it before it calls the screen).
  bool is_return = false;
  // True for the first round and again after a paper key, the two times when the paper size line
  // has to be written.
  for (bool ask_paper = true;;) {
    if (ask_paper && with_paper) show_paper_size(fw, plot.layout.paper_size);
    // Cleared after one use; otherwise the round after a wrong key would overwrite the error
    // message with the paper size.
    ask_paper = false;
    print_at(screen, 22, 3, with_paper ? "SELECT FROM " : "SELECT ONE OF ");
    screen.print("THE ABOVE OPTIONS OR R(eturn) TO PLOTTER SCREEN");
    // A touch on an option row holds its number in the format number; a touch elsewhere
    // repeats the number held (after a plot, the format code of that plot).
    platform::KeyText answer;
    while (answer.empty())
      poll(fw, answer, touch::format_menu(plot.plotter_model), plot.format_number);
    // A, B and R count as invalid at this point. The paper branch clears the mark for A and B, and
    // R is dealt with before the mark is tested. With model 1 the paper branch is skipped, so A
    // and B stay invalid.
    bool invalid = answer[0] < '1' || answer[0] > '7';
    if (with_paper) {
      if (answer == "A" || answer == "a") {
        invalid = false;
        plot.format_number = 8;
      } else if (answer == "B" || answer == "b") {
        invalid = false;
        plot.format_number = 9;
      }
      // The test looks at the format number and not at the answer, so typed paper keys and a touch
      // that stored 8 or 9 take the same path.
      if (plot.format_number == 8 || plot.format_number == 9) {
        engine.send_paper_size();
        ask_paper = true;
        continue;
      }
    }
    blank_message_line(fw);
    if (is_r(answer)) {
      is_return = true;
      break;
    }
    if (!invalid) {
      // The answer decides, whatever number was held before: "3" stores 3.
      plot.format_number = static_cast<std::int16_t>(integer_value(numeric_value(answer)));
      blank_run(screen, 22, 3, 77);
      break;
    }
    fw.set_message("***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
    show_message(fw);
  }
  // Reached by both ways out of the loop, so the option rows are blanked for R as well as for a
  // format.
  blank_option_rows(fw, 5, 17, 2);
  return !is_return;
}

}  // namespace quillet::plotter
