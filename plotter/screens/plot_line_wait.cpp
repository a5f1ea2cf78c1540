// The waits of the plotter line, with the keys alive.
#include "plotter/screens/plot_line_wait.h"

#include "common/program.h"
#include "plotter/places.h"

namespace quillet::plotter {

bool PlotLineWait::keep_waiting(platform::LineWaitReason reason) {
  screen_.update_clock();
  // Read directly, not through the held keys: those wait for the plot's own poll.
  platform::KeyText key = program_.fw.host().keyboard.read_key();
  if (const std::optional<platform::Touch> touch = program_.fw.host().pen.poll()) {
    const platform::KeyText by_touch = plot_key_of_touch(*touch);
    if (!by_touch.empty()) key = by_touch;
  }
  if (key.empty()) return true;
  if (key == platform::key::esc && reason != platform::LineWaitReason::drain) return false;
  PlotState& state = program_.plot;
  if (key == platform::key::f1) {
    state.automatic_pen_selection = !state.automatic_pen_selection;
    screen_.show_automatic_pen_selection(state.automatic_pen_selection);
    return true;
  }
  if (key == platform::key::f3) {
    // The state and the indicator now; the speed command once the line has gone.
    state.slow_speed = !state.slow_speed;
    screen_.show_plot_speed(state.slow_speed);
    screen_.speed_switched();
    return true;
  }
  screen_.hold_key(key);
  return true;
}

void PlotLineWait::abandoned() {
  program_.plot_abandoned = true;
  continue_at(Place::support_menu);
}

}  // namespace quillet::plotter
