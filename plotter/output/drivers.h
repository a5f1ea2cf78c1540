// The dialect drivers behind PlotterOutput; only initialise_plotter makes them.
#pragma once

#include <memory>

#include "plotter/output/plotter_output.h"

namespace quillet::plotter {

std::unique_ptr<PlotterOutput> make_hpgl_output(int model, platform::PlotterChannel& channel);
std::unique_ptr<PlotterOutput> make_dmpl_output(platform::PlotterChannel& channel);

}  // namespace quillet::plotter
