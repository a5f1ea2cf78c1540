// The batch plotter quilplot: arguments, the plot, the output files, messages and the status.
#include "plotter/batch/quilplot.h"

#include <unistd.h>

#include <iostream>

#include "platform/file_writer.h"
#include "plotter/batch/batch_plot.h"
#include "plotter/batch/output_files.h"
#include "viewer/viewer.h"

namespace quillet::plotter {

int quilplot_main(int argc, char** argv, const char* version) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const QuilplotArgs parsed = parse_quilplot_args(args);
  switch (parsed.action) {
    case QuilplotArgs::Action::help:
      std::cout << quilplot_usage();
      return 0;
    case QuilplotArgs::Action::version:
      std::cout << "quilplot " << version << "\n";
      return 0;
    case QuilplotArgs::Action::error:
      std::cerr << "quilplot: " << parsed.error << "\n\n" << quilplot_usage();
      return 2;
    case QuilplotArgs::Action::plot:
      break;
  }
  // An output is never written over what the plot reads.
  for (const auto& output : {parsed.options.out, parsed.options.svg}) {
    if (!output) continue;
    if (const auto input = input_named_by(*output, parsed.options)) {
      std::cerr << "quilplot: " << output->string() << " is an input of the plot ("
                << input->string() << "): choose another output\n";
      return 1;
    }
  }
  // Ctrl-C, SIGTERM or a hang-up while an output is written leaves no temporary file.
  platform::remove_temporary_files_on_signals();
  const bool show_progress = isatty(STDERR_FILENO) == 1;
  BatchProgress progress;
  if (show_progress) {
    progress = [](int page, int pass) {
      std::cerr << "\rquilplot: page " << page << ", colour pass " << pass << "   " << std::flush;
    };
  }
  BatchPlot plot = run_batch_plot(parsed.options, progress);
  if (show_progress) std::cerr << "\r\033[K" << std::flush;
  if (plot.status != 0) {
    std::cerr << "quilplot: " << plot.error << "\n";
    return plot.status;
  }
  OutputFiles files;
  std::string error;
  if (parsed.options.svg) {
    const viewer::Rendering picture = viewer::render_svg(
        plot.bytes,
        viewer::Options{viewer::Dialect::automatic, preview_pens(plot.drawing_kind, plot.palette)});
    if (!files.write(*parsed.options.svg, picture.svg, error)) {
      std::cerr << "quilplot: " << error << "\n";
      return 1;
    }
  }
  if (parsed.options.out && !files.write(*parsed.options.out, plot.bytes, error)) {
    std::cerr << "quilplot: " << error << "\n";
    return 1;
  }
  if (parsed.options.port) {
    // The plotter takes the stream before the files are put in place: a plotter that is off
    // leaves no file claiming the run went well.
    const std::string port_error = send_to_port(*parsed.options.port, plot.bytes);
    if (!port_error.empty()) {
      std::cerr << "quilplot: " << port_error << "\n";
      return 1;
    }
  }
  if (!parsed.options.out && !parsed.options.port) {
    std::cout.write(plot.bytes.data(), static_cast<std::streamsize>(plot.bytes.size()));
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "quilplot: cannot write standard output\n";
      return 1;
    }
  }
  if (!files.commit(error)) {
    std::cerr << "quilplot: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quillet::plotter
