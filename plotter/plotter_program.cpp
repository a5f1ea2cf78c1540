// The plotter program's start-up and top loop.
#include "plotter/plotter_program.h"

#include <algorithm>
#include <optional>

#include "common/control_record.h"
#include "common/failure_rules.h"
#include "common/numbers.h"
#include "common/program.h"
#include "platform/failure.h"
#include "plotter/failure_table.h"
#include "plotter/plotter_traits.h"
#include "plotter/screens/plotter_support_menu.h"
#include "plotter/start_plot.h"

namespace quillet::plotter {

PlotterProgram::PlotterProgram(platform::Host host, std::string common_storage)
    : fw(host, plotter_traits()), common(std::move(common_storage)) {}

PlotterProgram::~PlotterProgram() = default;

std::string test_name_figure(std::int64_t free_bytes) {
  return integer_field(static_cast<long>(std::clamp<std::int64_t>(free_bytes, 0, 999999999)));
}

void show_test_name_figure(PlotterProgram& program) {
  if (program.plot.drawing_name != test_drawing_name) return;
  auto& screen = program.fw.screen();
  screen.locate(25, 70);
  screen.print(test_name_figure(program.free_memory()));
}

void start_up(PlotterProgram& program) {
  Framework& fw = program.fw;
  const std::optional<PlotterStartFields> fields = take_plotter_fields(program.common);
  if (fields) {
    NameSetup& names = fw.names();
    program.plot.drawing_name = fields->drawing_name;
    program.plot.drawing_drive = fields->drawing_drive;
    names.drawing_drive = fields->drawing_drive;
    names.template_drive = fields->template_drive;
    names.remembered_drawing = fields->drawing_name;
    program.plot.plotter_model = fields->plotter_model;
    program.colour_number = fields->colour_number;
    program.port = fields->port;
  }
  // A glyph table that cannot be read stays empty, as a missing one does; the rules put the
  // message up for the first support menu and the start-up goes on.
  continues_after(Place::glyph_table_read, [&] {
    const DuringStep during(steps::read_glyph_table);
    program.glyphs = read_glyph_table(fw.host().drives);
  });
  auto& screen = fw.screen();
  const int background = program.colour_number == 1 ? 1 : 0;
  screen.set_colours(7, background);
  screen.set_border(background);
  // Once in the new colours, so the whole terminal shows them and not only printed cells.
  screen.clear();
}

void esc_cancel(PlotterProgram& program) {
  // The port is closed and the stores emptied at the support menu, where nothing of the
  // abandoned screen (or of a wait of the plotter line) is still running.
  program.plot_abandoned = true;
  continue_at(Place::support_menu);
}

Place go_to(PlotterProgram& program, Place place) {
  switch (place) {
    case Place::support_menu:
      tidy_abandoned_plot(program);
      return plotter_support_menu(program);
    case Place::start_plot:
      return start_plot(program);
    case Place::select_next_drawing:
      return select_next_drawing(program);
    default:
      // The places inside a plot are owned where the plot runs; none reaches this loop.
      return Place::support_menu;
  }
}

int run_plotter_program(platform::Host host, std::string common) {
  if (common.empty()) return needs_control_record_status;
  PlotterProgram program(host, std::move(common));
  return run_plotter_program(program);
}

int run_plotter_program(PlotterProgram& program) {
  FailureContext context{program.fw, &program.plot_abandoned};
  RuleHandler<Place, FailureContext> handler(failure_rules(), program.fw, context);
  const platform::ScopedFailureHandler installed(&handler);
  program.fw.set_esc_cancel([&program] { esc_cancel(program); });
  start_up(program);
  run_program(Place::support_menu, Place::end_program,
              [&program](Place at) { return go_to(program, at); });
  return 0;
}

}  // namespace quillet::plotter
