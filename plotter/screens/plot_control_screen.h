// The plot control screen: what the plot engine shows and reads while the plotter program
// plots, drawn through the framework (the four plot keys, the pen prompts, the message line).
#pragma once

#include <optional>

#include "common/framework.h"
#include "plotter/engine/plot_console.h"
#include "plotter/engine/plot_state.h"

namespace quillet::plotter {

class PlotControlScreen : public PlotConsole {
 public:
  // The state gives the indicators their real values when the screen is drawn again.
  PlotControlScreen(Framework& fw, const PlotState& state) : fw_(fw), state_(state) {}

  // Keys and touches are read without waiting; the clock keeps running between them.
  platform::KeyText read_key() override;
  std::optional<platform::Touch> read_touch() override;
  void update_clock() override;
  void wait_for_input() override;

  void show_loading_drawing_files() override;
  // The four keys at rows 8-14, their blocks in column 10, beside F1 and F3 the state now in
  // force ("(off) " and "(fast) " for every new plot).
  void show_plot_keys() override;
  void show_pen_prompt(const PenPrompt& prompt) override;
  void clear_pen_explanation() override;
  void show_automatic_pen_selection(bool on) override;
  void show_plot_speed(bool slow) override;
  void show_plotting_in_progress() override;
  void blank_message_line() override;
  void blank_work_area() override;

 private:
  Framework& fw_;
  const PlotState& state_;
};

// Rows 5 to 19 entirely and row 22 from column 3 for 77 columns.
void blank_work_area(Framework& fw);

}  // namespace quillet::plotter
