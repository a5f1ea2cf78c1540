// quilplot --all: every drawing of the data drive, every page, as SVG pictures with an index
// page, the quickest look at what a box of old diskettes holds.
#pragma once

#include <ostream>

#include "plotter/batch/quilplot_args.h"

namespace quillet::plotter {

// Plots every drawing of the data drive (one screen a sheet, every page that draws something)
// to options.svg_dir/NAME-pN.svg and writes options.svg_dir/index.html. Messages go to err, a
// progress line too when progress is set. Returns 0 when every drawing was read, 1 when one
// could not be (the index says which and why) or the pictures cannot be written.
int plot_archive(const QuilplotOptions& options, std::ostream& err, bool progress);

}  // namespace quillet::plotter
