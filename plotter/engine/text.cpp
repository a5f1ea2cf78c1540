// Text lines of a page in the plotter's own lettering.
#include "plotter/engine/plot_engine.h"

namespace quillet::plotter {

void PlotEngine::plot_page_text_lines() {
  const int first = 24 * state_.page_column - 23;
  // The lines of this screen were plotted for this load, or there are none.
  if (state_.text_block_marker == first || text_.count == 0) return;
  const std::int16_t pass = state_.colour_pass;
  if (pass != 0 && pass != single_colour_pass) return;
  state_.text_block_marker = static_cast<std::int16_t>(first);
  // The width the page was set up with (the driver cuts the line to the same).
  const std::size_t width = static_cast<std::size_t>(text_line_width(frame_.layout));
  int row = 0;
  for (int index = first; index <= first + 23; ++index) {
    ++row;
    poll_plot_keys();
    if (index < 1 || index > max_text_lines) continue;
    const std::string& line = text_.lines[static_cast<std::size_t>(index)];
    if (line.empty()) continue;
    state_.something_plotted = true;
    const std::string_view shown = std::string_view(line).substr(0, width);
    if (shown.find_first_not_of(' ') == std::string_view::npos) continue;
    out_->text_line(frame_, row, line);
  }
}

}  // namespace quillet::plotter
