// The DM/PL side of the virtual plotter: reads a DM/PL stream as the plotter does.
#pragma once

#include <string_view>

#include "viewer/plot_builder.h"

namespace quillet::viewer {

// Plays stream into builder. Takes ";:" and "@" (command mode on and off), EC (coordinate
// unit), ET (lettering terminator), EH/EF (paper), W (window), A/R (absolute/relative),
// U/D (pen up/down), H (home), P (pen), V (speed), S(...) lettering, and coordinate pairs.
// Anything else is skipped and counted.
void read_dmpl(std::string_view stream, PlotBuilder& builder);

}  // namespace quillet::viewer
