// One drawing plotted in memory as the plotter program would send it, every pen loaded when
// asked and no keys; sending a plotted stream to a plotter port.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/plotter_channel.h"
#include "plotter/batch/quilplot_args.h"

namespace quillet::plotter {

// Where a page of the stream starts: its byte offset, the page and the colour pass.
struct PageMark {
  std::size_t offset = 0;
  int page = 0;
  int colour_pass = 0;
};

struct BatchPlot {
  int status = 0;        // 0 plotted; 1 drawing missing or a host failure
  std::string bytes;     // the plotter stream (only when status is 0)
  std::string error;     // the message for standard error when status is not 0
  int drawing_kind = 0;  // as the loader found it: 1 medium-resolution colour, 2 high
  int palette = 0;
  // The plot asked the glyph table for glyphs (DM/PL letters them from it) and ITEXT.INT is
  // not on the default drive: those glyphs are left out.
  bool glyphs_missing = false;
  std::vector<PageMark> pages;  // every page start of the stream, in order
};

// The pen colours of a drawing's picture: pen 1 black (the text pen), then the three colours of
// the palette for a colour drawing; black alone for a single-pen drawing.
std::vector<std::string> preview_pens(int drawing_kind, int palette);

// Called at every page start with the page and the colour pass.
using BatchProgress = std::function<void(int page, int colour_pass)>;

// Plots in memory: the bytes from the opening of the port to the finishing commands.
BatchPlot run_batch_plot(const QuilplotOptions& options, const BatchProgress& progress = {});

// Opens a plotter port as --port names it (see QuilplotOptions::port); throws HostFailure.
std::unique_ptr<platform::PlotterChannel> open_port(const std::string& port);

// The drives of a run: the default drive and drive B as the options say.
platform::Drives make_drives(const QuilplotOptions& options);

// The input of the plot (a file of the drawing, the glyph table) that `out` is the same host
// file as, so that no output is written over what the plot reads.
std::optional<std::filesystem::path> input_named_by(const std::filesystem::path& out,
                                                    const QuilplotOptions& options);

// A host failure as the batch plotter reports it.
std::string failure_text(const platform::HostFailure& f);
// The same in a user's words where the failure is about the run's drives: "drive B (./B) is
// not there".
std::string plot_failure_text(const platform::HostFailure& f, const QuilplotOptions& options);
// A failure of the plotter port in a user's words: "no CTS from /dev/ttyUSB0 for 65 s: is the
// plotter on, online and connected?".
std::string port_failure_text(const std::string& port, const platform::HostFailure& f);

}  // namespace quillet::plotter
