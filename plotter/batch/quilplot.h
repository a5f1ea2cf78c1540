// The batch plotter: plots one drawing as the plotter program would, with every pen loaded
// when asked and no keys, and writes the plotter stream to a file or standard output.
#pragma once

#include "plotter/batch/batch_plot.h"
#include "plotter/batch/quilplot_args.h"

namespace quillet::plotter {

// The whole program: arguments, the plot, the output, messages and the exit status.
int quilplot_main(int argc, char** argv, const char* version);

}  // namespace quillet::plotter
