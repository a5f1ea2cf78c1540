// The plot control screen, the pen prompts and the plot's messages.
#include "plotter/screens/plot_control_screen.h"

#include <string>
#include <string_view>

#include "common/frame.h"

namespace quillet::plotter {

namespace {

void print_at(platform::TextScreen& screen, int row, int col, std::string_view text,
              bool line_end = false) {
  screen.locate(row, col);
  screen.print(text, line_end);
}

std::string block(std::string_view text) { return std::string(1, full_block) + std::string(text); }

}  // namespace

void blank_work_area(Framework& fw) {
  auto& screen = fw.screen();
  for (int row = 5; row <= 19; ++row) blank_run(screen, row, 1, platform::TextScreen::cols);
  blank_run(screen, 22, 3, 77);
}

platform::KeyText PlotControlScreen::read_key() {
  // Every poll of a plot passes here, so the clock runs while the plotter draws.
  quillet::update_clock(fw_);
  return fw_.host().keyboard.read_key();
}

std::optional<platform::Touch> PlotControlScreen::read_touch() { return fw_.host().pen.poll(); }

void PlotControlScreen::update_clock() { quillet::update_clock(fw_); }

void PlotControlScreen::wait_for_input() { fw_.host().wait.idle(); }

void PlotControlScreen::show_loading_drawing_files() {
  quillet::blank_message_line(fw_);
  print_at(fw_.screen(), 24, 13, "LOADING DRAWING FILES");
}

void PlotControlScreen::show_plot_keys() {
  auto& screen = fw_.screen();
  print_at(screen, 8, 4,
           std::string(state_.automatic_pen_selection ? "(on)  " : "(off) ") +
               block(" F1  - FUNCTION KEY ONE - AUTOMATIC PEN SELECTION"));
  print_at(screen, 10, 10, block(" F2  - FUNCTION KEY TWO - SKIP TO NEXT COLOR"));
  print_at(screen, 12, 3,
           std::string(state_.slow_speed ? "(slow) " : "(fast) ") + block(" F3  - SET PLOT SPEED"));
  print_at(screen, 14, 10, block(" Esc - CANCEL PLOT AND RETURN TO THE DRAWING SELECTION SCREEN"));
}

void PlotControlScreen::show_pen_prompt(const PenPrompt& prompt) {
  auto& screen = fw_.screen();
  if (!prompt.title.empty()) print_at(screen, 5, 23, prompt.title, true);
  if (!prompt.explanation.empty()) {
    print_at(screen, 15, 10, prompt.explanation);
    // The second part follows the first at the cursor and wraps over the next rows.
    screen.print(prompt.explanation_more);
  }
  if (!prompt.prompt.empty()) print_at(screen, 24, 13, block(prompt.prompt));
}

void PlotControlScreen::clear_pen_explanation() {
  // From row 14, column 10 over rows 15 to 18 to row 19, column 9.
  print_at(fw_.screen(), 14, 10, std::string(400, ' '), true);
}

void PlotControlScreen::show_automatic_pen_selection(bool on) {
  print_at(fw_.screen(), 8, 4, on ? "(on)  " : "(off) ", true);
}

void PlotControlScreen::show_plot_speed(bool slow) {
  print_at(fw_.screen(), 12, 3, slow ? "(slow) " : "(fast) ", true);
}

void PlotControlScreen::show_plotting_in_progress() {
  print_at(fw_.screen(), 24, 13, "PLOTTING IN PROGRESS" + std::string(45, ' '));
}

void PlotControlScreen::blank_message_line() { quillet::blank_message_line(fw_); }

void PlotControlScreen::blank_work_area() { plotter::blank_work_area(fw_); }

}  // namespace quillet::plotter
