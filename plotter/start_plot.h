// The plotting flow's entry points as the plotter program's top loop goes to them, and what a
// plot runs on: the plot control screen, the plot engine and the screens that set a plot up.
#pragma once

#include <memory>

#include "plotter/engine/plot_engine.h"
#include "plotter/places.h"
#include "plotter/plotter_program.h"
#include "plotter/screens/plot_control_screen.h"
#include "plotter/screens/plot_line_wait.h"

namespace quillet::plotter {

// The plot engine's choices, answered by the plotter program's screens.
class ScreenPlotSetup final : public PlotSetup {
 public:
  ScreenPlotSetup(PlotterProgram& program, PlotControlScreen& screen, platform::LineWait& wait)
      : program_(program), screen_(screen), wait_(wait) {}
  // The port of the program ("1" or "2") as the plotter channel, marked as the step whose
  // failures say the port is unavailable or the plotter off. Its waits keep the keys and the
  // clock alive; the bytes sent count for the progress in the title.
  std::unique_ptr<platform::PlotterChannel> open_channel() override;
  void select_drawing(PlotState& state) override;
  void select_start_page(PlotState& state) override;
  // R on the format menu starts the plot again (the port reopened); a format prints its title
  // at row 2, column 27 and, where the terminal has a title, the plot is first run silently
  // into a counting channel for the progress.
  void select_format_and_paper(PlotEngine& engine) override;

  // The next SELECT DRAWING shows the pending message (the last plot stopped on a missing
  // page file).
  void set_show_pending_message(bool show) { show_pending_message_ = show; }

 private:
  void start_progress();

  PlotterProgram& program_;
  PlotControlScreen& screen_;
  platform::LineWait& wait_;
  bool show_pending_message_ = false;
};

// Everything a plot of the plotter program runs on; made at the first plot and kept until the
// program ends.
struct PlotFlow {
  explicit PlotFlow(PlotterProgram& program);
  PlotControlScreen screen;
  // Before the engine, which owns the channel that calls it.
  PlotLineWait line_wait;
  PlotEngine engine;
  ScreenPlotSetup setup;
};

// Support-menu option 1, and the start of every plot after the first. With no plotter chosen
// the PLOTTER SELECT MENU opens with "DRAWING CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN
// SELECTED." (steady); left still without one, the support menu comes back. Otherwise the port
// of an earlier plot is closed and the stores emptied, the user is asked to check the plotter,
// the port is opened and the plotter initialised; then SELECT DRAWING.
Place start_plot(PlotterProgram& program);

// SELECT DRAWING, PAGE SELECTION, the format menu and the plot, the port already open. A
// finished plot starts the next one (start_plot); one abandoned on a missing page file comes
// back here.
Place select_next_drawing(PlotterProgram& program);

// A plot abandoned by the Esc cancel or a failure: the port closed and dropped and the loader's
// stores emptied, once the program has left the plot (at the support menu).
void tidy_abandoned_plot(PlotterProgram& program);

}  // namespace quillet::plotter
