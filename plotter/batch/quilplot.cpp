// The batch plotter quilplot: arguments, the plot, the output files, messages and the status.
#include "plotter/batch/quilplot.h"

#include <unistd.h>

#include <iostream>

#include "platform/file_writer.h"
#include "plotter/batch/archive.h"
#include "plotter/batch/batch_plot.h"
#include "plotter/batch/output_files.h"
#include "plotter/batch/sender.h"
#include "viewer/viewer.h"

namespace quillet::plotter {

namespace {

bool is_standard_output(const std::optional<std::filesystem::path>& p) { return p && *p == "-"; }

bool write_standard_output(const std::string& bytes) {
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "quilplot: cannot write standard output\n";
    return false;
  }
  return true;
}

}  // namespace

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
      std::cerr << "quilplot: " << parsed.error << " (quilplot --help lists the options)\n";
      return 2;
    case QuilplotArgs::Action::plot:
      break;
  }
  const QuilplotOptions& options = parsed.options;
  // Ctrl-C, SIGTERM or a hang-up while an output is written leaves no temporary file.
  platform::remove_temporary_files_on_signals();
  const bool show_progress = isatty(STDERR_FILENO) == 1;
  if (options.all) return plot_archive(options, std::cerr, show_progress);

  // An output is never written over what the plot reads.
  for (const auto& output : {options.out, options.svg}) {
    if (!output || *output == "-") continue;
    if (const auto input = input_named_by(*output, options)) {
      std::cerr << "quilplot: " << output->string() << " is an input of the plot ("
                << input->string() << "): choose another output\n";
      return 1;
    }
  }
  BatchProgress progress;
  if (show_progress) {
    progress = [](int page, int pass) {
      std::cerr << "\rquilplot: page " << page << ", colour pass " << pass << "   " << std::flush;
    };
  }
  BatchPlot plot = run_batch_plot(options, progress);
  if (show_progress) std::cerr << "\r\033[K" << std::flush;
  if (plot.status != 0) {
    std::cerr << "quilplot: " << plot.error << "\n";
    return plot.status;
  }
  if (plot.glyphs_missing) {
    std::cerr << "quilplot: warning: ITEXT.INT is not on the default drive ("
              << make_drives(options).default_dir().string()
              << "): the drawing's glyphs are left out of the DM/PL stream\n";
  }
  OutputFiles files;
  std::string error;
  std::string picture;
  if (options.svg) {
    picture = viewer::render_svg(plot.bytes,
                                 viewer::Options{viewer::Dialect::automatic,
                                                 preview_pens(plot.drawing_kind, plot.palette)})
                  .svg;
    if (!is_standard_output(options.svg) && !files.write(*options.svg, picture, error)) {
      std::cerr << "quilplot: " << error << "\n";
      return 1;
    }
  }
  if (options.out && !is_standard_output(options.out) &&
      !files.write(*options.out, plot.bytes, error)) {
    std::cerr << "quilplot: " << error << "\n";
    return 1;
  }
  // The plotter takes the stream before the files are put in place; the files are complete
  // whatever the plotter does, so they are kept when the port fails.
  // Watched: a live line on a terminal; Ctrl-C or SIGTERM stops the plotter cleanly.
  SendOutcome sent;
  if (options.port) {
    std::function<void(const SendProgress&)> show;
    if (show_progress) {
      show = [](const SendProgress& p) {
        std::cerr << "\rquilplot: " << progress_text(p) << "\033[K" << std::flush;
      };
    }
    sent = send_watched(*options.port, plot.bytes, plot.pages, options.model == 3, show);
    if (show_progress) std::cerr << "\r\033[K" << std::flush;
  }
  // Standard output carries one thing: the picture for --svg -, else the stream for --out -
  // or when it goes nowhere else.
  if (is_standard_output(options.svg)) {
    if (!write_standard_output(picture)) return 1;
  } else if (is_standard_output(options.out) || (!options.out && !options.port)) {
    if (!write_standard_output(plot.bytes)) return 1;
  }
  if (!files.commit(error)) {
    std::cerr << "quilplot: " << error << "\n";
    return 1;
  }
  if (sent.end != SendOutcome::End::sent) {
    std::cerr << "quilplot: " << sent.message << "\n";
    if (options.out && !is_standard_output(options.out)) {
      std::cerr << "quilplot: the stream is kept in " << options.out->string() << "\n";
    }
    // 130 after Ctrl-C, 143 after SIGTERM, as a shell counts a run a signal ended.
    return sent.end == SendOutcome::End::stopped ? 128 + sent.signal : 1;
  }
  return 0;
}

}  // namespace quillet::plotter
