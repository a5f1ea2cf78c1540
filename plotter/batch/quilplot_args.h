// The batch plotter's command line: its options, their parsing and the usage text.
#pragma once

#include <filesystem>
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
  // --all: every drawing of the data drive, every page, to SVG pictures in svg_dir with an
  // index.html.
  bool all = false;
  std::optional<std::filesystem::path> svg_dir;
};

struct QuilplotArgs {
  enum class Action { plot, help, version, error } action = Action::plot;
  QuilplotOptions options;
  std::string error;  // for Action::error
};

QuilplotArgs parse_quilplot_args(const std::vector<std::string>& args);
std::string quilplot_usage();

}  // namespace quillet::plotter
