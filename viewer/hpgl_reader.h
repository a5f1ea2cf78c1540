// The HP-GL side of the virtual plotter: reads an HP-GL stream as the plotter does.
#pragma once

#include <string_view>

#include "viewer/plot_builder.h"

namespace quillet::viewer {

// Plays stream into builder. Takes IN, SC, IP, PU, PD, PA, PR, SP, VS, PS, SR, DI and LB (text
// up to ETX); anything else, and any command with bad parameters, is skipped and counted.
void read_hpgl(std::string_view stream, PlotBuilder& builder);

}  // namespace quillet::viewer
