// The plotting flow: start_plot and select_next_drawing.
#include "plotter/start_plot.h"

#include "common/failure_rules.h"
#include "common/frame.h"
#include "plotter/failure_table.h"
#include "plotter/screens/plot_selection.h"
#include "plotter/screens/plotter_select_menu.h"

namespace quillet::plotter {

std::unique_ptr<platform::PlotterChannel> ScreenPlotSetup::open_channel() {
  const DuringStep during(steps::open_plotter_channel);
  const char digit = program_.port.empty() ? '1' : program_.port[0];
  return program_.fw.host().ports.open(digit);
}

void ScreenPlotSetup::select_drawing(PlotState&) {
  plotter::select_drawing(program_, show_pending_message_);
}

void ScreenPlotSetup::select_start_page(PlotState&) { plotter::select_start_page(program_); }

void ScreenPlotSetup::select_format_and_paper(PlotEngine& engine) {
  if (!plotter::select_format_and_paper(program_, engine)) continue_at(Place::start_plot);
  // The title of the format code; the engine turns the number into the code itself.
  auto& screen = program_.fw.screen();
  screen.locate(2, 27);
  screen.print(format_title(format_code_of(program_.plot.format_number)));
}

PlotFlow::PlotFlow(PlotterProgram& program)
    : screen(program.fw, program.plot),
      engine(program.plot, program.fw.host().drives, screen, program.glyphs),
      setup(program) {}

PlotFlow& PlotterProgram::plot_flow() {
  if (!flow_) flow_ = std::make_unique<PlotFlow>(*this);
  return *flow_;
}

Place start_plot(PlotterProgram& program) {
  Framework& fw = program.fw;
  if (program.plot.plotter_model == 0) {
    fw.set_message("DRAWING CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN SELECTED.");
    plotter_select_menu(program);
    if (program.plot.plotter_model == 0) return Place::support_menu;
  }
  PlotFlow& flow = program.plot_flow();
  flow.engine.close_channel();
  flow.engine.empty_drawing_strings();
  fw.set_steady_message("PLEASE BE SURE YOUR PLOTTER IS ON AND PAPER PROPERLY ALIGNED");
  show_message(fw);
  flow.engine.open_plot(flow.setup);
  return Place::select_next_drawing;
}

Place select_next_drawing(PlotterProgram& program) {
  PlotFlow& flow = program.plot_flow();
  flow.setup.set_show_pending_message(program.plot.page_missing && program.plot.load_needed);
  const PlotOutcome outcome = flow.engine.select_and_plot(flow.setup);
  if (outcome.end == PlotEnd::finished) return Place::start_plot;
  if (!outcome.message.empty()) program.fw.set_steady_message(outcome.message);
  return Place::select_next_drawing;
}

void tidy_abandoned_plot(PlotterProgram& program) {
  if (!program.plot_abandoned) return;
  program.plot_abandoned = false;
  if (!program.has_plot_flow()) return;
  PlotEngine& engine = program.plot_flow().engine;
  engine.empty_stores();
  engine.close_channel();
}

}  // namespace quillet::plotter
