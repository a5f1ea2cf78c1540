// The batch plotter quilplot.
#include "plotter/batch/quilplot.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "common/drawing_file.h"
#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/plotter_channel.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_engine.h"
#include "plotter/places.h"
#include "viewer/viewer.h"

namespace quillet::plotter {

namespace {

// The plotter stream kept in memory, so a failed plot leaves nothing half-written.
class StringChannel : public platform::PlotterChannel {
 public:
  explicit StringChannel(std::string& sink) : sink_(sink) {}
  void write(std::string_view bytes) override { sink_.append(bytes); }
  void close() override {}

 private:
  std::string& sink_;
};

// The batch console reports each page start to the progress line.
class BatchConsole : public PensLoadedConsole {
 public:
  explicit BatchConsole(const BatchProgress& progress) : progress_(progress) {}
  void page_started(int page, int colour_pass) override {
    if (progress_) progress_(page, colour_pass);
  }

 private:
  const BatchProgress& progress_;
};

std::optional<int> parse_int(const std::string& s, int low, int high) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  int v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return std::nullopt;
  return v;
}

bool valid_drawing_name(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 127 || c == '.' || c == '/' || c == '\\' || c == ':' || c == '*' ||
        c == '?') {
      return false;
    }
  }
  return true;
}

platform::Drives make_drives(const QuilplotOptions& o) {
  platform::Drives drives = o.default_dir ? platform::Drives::from_environment(*o.default_dir)
                                          : platform::Drives::from_environment();
  if (o.data_dir) drives.set_drive_dir('B', std::filesystem::absolute(*o.data_dir));
  return drives;
}

std::string failure_text(const platform::HostFailure& f) {
  std::string text =
      std::string(platform::to_string(f.kind)) + " (" + platform::to_string(f.op) + ")";
  if (!f.path.empty()) text += ": " + f.path;
  return text;
}

// The output files of a run, each written whole under a temporary name beside its target and
// renamed over it only when every one of them was written, so a failed run leaves none.
class OutputFiles {
 public:
  ~OutputFiles() {
    std::error_code ignored;
    for (const Pending& p : pending_) std::filesystem::remove(p.tmp, ignored);
  }
  bool write(const std::filesystem::path& out, const std::string& bytes, std::string& error) {
    // A target that exists and is no regular file (a device, a pipe) is written straight
    // through: renaming over it would replace the device node itself.
    std::error_code kind_error;
    const std::filesystem::file_status status = std::filesystem::status(out, kind_error);
    if (!kind_error && std::filesystem::exists(status) &&
        !std::filesystem::is_regular_file(status)) {
      direct_.push_back({out, bytes});
      return true;
    }
    const std::filesystem::path tmp =
        out.string() + ".quilplot-tmp" + std::to_string(pending_.size() + 1);
    pending_.push_back({tmp, out});
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) error = "cannot write " + out.string();
    return static_cast<bool>(f);
  }
  bool commit(std::string& error) {
    for (const Direct& d : direct_) {
      std::ofstream f(d.out, std::ios::binary);
      f.write(d.bytes.data(), static_cast<std::streamsize>(d.bytes.size()));
      f.close();
      if (!f) {
        error = "cannot write " + d.out.string();
        return false;
      }
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      std::error_code ec;
      std::filesystem::rename(pending_[i].tmp, pending_[i].out, ec);
      if (ec) {
        error = "cannot write " + pending_[i].out.string();
        // The files already renamed are taken back: they belong to a failed run.
        for (std::size_t j = 0; j < i; ++j) std::filesystem::remove(pending_[j].out, ec);
        return false;
      }
    }
    pending_.clear();
    return true;
  }

 private:
  struct Pending {
    std::filesystem::path tmp;
    std::filesystem::path out;
  };
  std::vector<Pending> pending_;
  struct Direct {
    std::filesystem::path out;
    std::string bytes;
  };
  std::vector<Direct> direct_;
};

}  // namespace

std::string send_to_port(const std::string& port, const std::string& bytes) {
  try {
    std::unique_ptr<platform::PlotterChannel> channel;
    if (port == "1" || port == "2" || port == "COM1" || port == "COM2" || port == "com1" ||
        port == "com2") {
      channel = platform::make_host_port_opener()->open(port.back());
    } else {
      channel = platform::open_plotter_device(port);
    }
    // Line by line, as the plotter program sends: the port waits for CTS before each line, so
    // a plotter with a full buffer holds the stream back.
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = bytes.find('\r', at);
      end = end == std::string::npos ? bytes.size() : end + 1;
      channel->write(std::string_view(bytes).substr(at, end - at));
      at = end;
    }
    channel->close();
  } catch (const platform::HostFailure& failure) {
    return "plotter port " + port + ": " + failure_text(failure);
  }
  return "";
}

std::vector<std::string> preview_pens(int drawing_kind, int palette) {
  if (drawing_kind != 1) return {"black"};
  // White ink would not show on the white sheet of the picture; light grey stands for it.
  if (palette == 0) return {"black", "green", "red", "brown"};
  return {"black", "cyan", "magenta", "#c0c0c0"};
}

std::string quilplot_usage() {
  return "usage: quilplot --drawing NAME [--data DIR] [--default DIR] [--model 1|2|3]\n"
         "                [--format 1-7] [--start-page N] [--paper A|B] [--out FILE]\n"
         "                [--svg FILE] [--port PORT]\n"
         "       quilplot --help | --version\n"
         "\n"
         "Plots a drawing as the plotter program sends it, every pen loaded when asked.\n"
         "  --drawing NAME    the drawing (at most 8 characters)\n"
         "  --data DIR        the directory standing for the data drive B\n"
         "                    (default: $QUILLET_DRIVE_B, else B in the default drive)\n"
         "  --default DIR     the default drive holding ITEXT.INT (default: here)\n"
         "  --model N         1 HP 7470A, 2 HP 7475A class, 3 DMP-40 (default 1)\n"
         "  --format N        the format menu option (default 1):\n"
         "                    1 one screen, 2 one screen rotated, 3 two screens,\n"
         "                    4 four screens, 5 four screens rotated, 6 six, 7 eight\n"
         "  --start-page N    the starting page, 1-99 (default 1)\n"
         "  --paper A|B       the paper key pressed on the format screen (models 2, 3)\n"
         "  --out FILE        where the plotter stream goes (default: standard output)\n"
         "  --svg FILE        also draw the stream as an SVG picture of the sheet, the pens\n"
         "                    in the drawing's colours (a white pen shows as light grey)\n"
         "  --port PORT       also send the stream to a plotter: 1 or COM1, 2 or COM2 (as\n"
         "                    $QUILLET_COM1/2 say), a serial device such as /dev/ttyUSB0\n"
         "                    (2400 baud, 7 data bits, space parity, waits for CTS), or\n"
         "                    file:PATH\n";
}

QuilplotArgs parse_quilplot_args(const std::vector<std::string>& args) {
  QuilplotArgs r;
  bool have_drawing = false;
  auto fail = [&](std::string message) {
    r.action = QuilplotArgs::Action::error;
    r.error = std::move(message);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      r.action = QuilplotArgs::Action::help;
      return r;
    }
    if (a == "--version") {
      r.action = QuilplotArgs::Action::version;
      return r;
    }
    std::string name = a;
    std::optional<std::string> value;
    if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    static const char* const with_value[] = {"--drawing", "--data",       "--default", "--model",
                                             "--format",  "--start-page", "--paper",   "--out",
                                             "--svg",     "--port"};
    bool known = false;
    for (const char* w : with_value) known = known || name == w;
    if (!known) return fail("unknown argument: " + a);
    if (!value) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      value = args[++i];
    }
    QuilplotOptions& o = r.options;
    if (name == "--drawing") {
      if (!valid_drawing_name(*value)) {
        return fail(
            "--drawing: a drawing name is 1 to 8 characters, without blanks, \".\", "
            "\":\", wildcards or path separators: " +
            *value);
      }
      o.drawing = *value;
      have_drawing = true;
    } else if (name == "--data") {
      o.data_dir = *value;
    } else if (name == "--default") {
      o.default_dir = *value;
    } else if (name == "--out") {
      if (value->empty()) return fail("--out needs a file name");
      o.out = *value;
    } else if (name == "--port") {
      if (value->empty()) return fail("--port needs a port");
      o.port = *value;
    } else if (name == "--svg") {
      if (value->empty()) return fail("--svg needs a file name");
      o.svg = *value;
    } else if (name == "--model") {
      const auto v = parse_int(*value, 1, 3);
      if (!v) return fail("--model must be 1, 2 or 3: " + *value);
      o.model = *v;
    } else if (name == "--format") {
      const auto v = parse_int(*value, 1, 7);
      if (!v) return fail("--format must be 1 to 7: " + *value);
      o.format = *v;
    } else if (name == "--start-page") {
      const auto v = parse_int(*value, 1, 99);
      if (!v) return fail("--start-page must be 1 to 99: " + *value);
      o.start_page = *v;
    } else if (name == "--paper") {
      if (*value != "A" && *value != "a" && *value != "B" && *value != "b") {
        return fail("--paper must be A or B: " + *value);
      }
      o.paper = static_cast<char>((*value)[0] & ~0x20);
    }
  }
  if (!have_drawing) return fail("--drawing is required");
  if (r.options.paper && r.options.model == 1) {
    return fail("--paper: model 1 takes 8 1/2 x 11 paper only (no paper choice)");
  }
  return r;
}

BatchPlot run_batch_plot(const QuilplotOptions& options, const BatchProgress& progress) {
  BatchPlot result;
  try {
    platform::Drives drives = make_drives(options);
    const GlyphTable glyphs = read_glyph_table(drives);
    PlotState state;
    state.plotter_model = static_cast<std::int16_t>(options.model);
    BatchConsole console(progress);
    PlotEngine engine(state, drives, console, glyphs);
    std::string bytes;
    ChosenPlotSetup setup(PlotChoices{.drawing_drive = "B:",
                                      .drawing_name = blank_filled_name(options.drawing),
                                      .start_page = options.start_page,
                                      .paper = options.paper.value_or('\0'),
                                      .format_number = options.format},
                          [&bytes] { return std::make_unique<StringChannel>(bytes); });

    const PlotOutcome outcome = engine.run_plot(setup);
    if (outcome.end != PlotEnd::finished) {
      result.status = 1;
      result.error = outcome.message.empty()
                         ? "plot abandoned at page " + std::to_string(state.page) +
                               ": page row file " + state.page_row_text + " is missing"
                         : outcome.message;
      return result;
    }
    engine.close_channel();
    result.bytes = std::move(bytes);
    result.drawing_kind = state.layout.drawing_kind;
    result.palette = state.palette;
  } catch (const platform::HostFailure& failure) {
    result.status = 1;
    result.error = failure_text(failure);
  } catch (const ContinueAt<Place>&) {
    // Only keys leave a plot this way, and the batch has none.
    result.status = 1;
    result.error = "plot abandoned";
  }
  return result;
}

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
