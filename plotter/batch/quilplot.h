// The batch plotter: plots one drawing as the plotter program would, with every pen loaded
// when asked and no keys, and writes the plotter stream to a file or standard output.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillet::plotter {

struct QuilplotOptions {
  std::string drawing = "TUTORIAL";
  std::optional<std::filesystem::path> data_dir;     // stands for drive B
  std::optional<std::filesystem::path> default_dir;  // the default drive (ITEXT.INT)
  int model = 1;
  int format = 1;  // menu number of the format screen, 1-7
  int start_page = 1;
  std::optional<char> paper;  // 'A' or 'B': that paper key pressed once (models 2 and 3)
  std::optional<std::filesystem::path> out;
  std::optional<std::filesystem::path> svg;  // the virtual plotter's picture of the stream
  // A plotter to send the stream to: "1"/"COM1" or "2"/"COM2" (the host's port for that
  // number), a serial device path, or "file:PATH"; opened like the plotter program's port.
  std::optional<std::string> port;
};

struct QuilplotArgs {
  enum class Action { plot, help, version, error } action = Action::plot;
  QuilplotOptions options;
  std::string error;  // for Action::error
};

QuilplotArgs parse_quilplot_args(const std::vector<std::string>& args);
std::string quilplot_usage();

struct BatchPlot {
  int status = 0;        // 0 plotted; 1 drawing missing or a host failure
  std::string bytes;     // the plotter stream (only when status is 0)
  std::string error;     // the message for standard error when status is not 0
  int drawing_kind = 0;  // as the loader found it: 1 medium-resolution colour, 2 high
  int palette = 0;
};

// The pen colours of a drawing's picture: pen 1 black (the text pen), then the three colours of
// the palette for a colour drawing; black alone for a single-pen drawing.
std::vector<std::string> preview_pens(int drawing_kind, int palette);

// Called at every page start with the page and the colour pass.
using BatchProgress = std::function<void(int page, int colour_pass)>;

// Plots in memory: the bytes from the opening of the port to the finishing commands.
BatchPlot run_batch_plot(const QuilplotOptions& options, const BatchProgress& progress = {});

// Sends a plotted stream to a plotter port (see QuilplotOptions::port); "" when sent, otherwise
// what went wrong.
std::string send_to_port(const std::string& port, const std::string& bytes);

// The whole program: arguments, the plot, the output, messages and the exit status.
int quilplot_main(int argc, char** argv, const char* version);

}  // namespace quillet::plotter
