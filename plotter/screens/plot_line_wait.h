// The plotter program's part in the waits of the plotter line: the clock keeps running and the
// plot control keys stay alive while the plotter holds the line back.
#pragma once

#include "platform/plotter_channel.h"
#include "plotter/plotter_program.h"
#include "plotter/screens/plot_control_screen.h"

namespace quillet::plotter {

// Called by the line before each of its sleeps. F1 and F3 switch their state and indicator at
// once; F3's speed command goes out after the line (nothing is sent from inside a wait), and
// F2, an ordinary key and the plot-control Esc while a line drains are held for the next poll
// of the plot keys. Esc while the plotter
// takes no data (no CTS, a blocked write) abandons the plot: the line discards its queue and
// closes, and the support menu shows.
class PlotLineWait final : public platform::LineWait {
 public:
  PlotLineWait(PlotterProgram& program, PlotControlScreen& screen)
      : program_(program), screen_(screen) {}
  bool keep_waiting(platform::LineWaitReason reason) override;
  [[noreturn]] void abandoned() override;

 private:
  PlotterProgram& program_;
  PlotControlScreen& screen_;
};

}  // namespace quillet::plotter
