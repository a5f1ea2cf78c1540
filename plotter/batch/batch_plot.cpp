// The batch plot and the send to a port.
#include "plotter/batch/batch_plot.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "common/drawing_file.h"
#include "platform/disk.h"
#include "platform/file_writer.h"
#include "platform/plotter_channel.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_engine.h"
#include "plotter/places.h"

namespace quillet::plotter {

namespace {

// The plotter stream kept in memory, so a failed plot leaves nothing half-written.
class StringChannel : public platform::PlotterChannel {
 public:
  // The sink is held by reference, so the string must outlive the channel; run_batch_plot declares
  // it ahead of the engine that is handed the channel.
  explicit StringChannel(std::string& sink) : sink_(sink) {}
  void write(std::string_view bytes) override { sink_.append(bytes); }
  // Nothing to release here: the bytes stay in the caller's string after the close.
  void close() override {}

 private:
  std::string& sink_;
};

// The batch console reports each page start to the progress line.
class BatchConsole : public PensLoadedConsole {
 public:
  BatchConsole(const BatchProgress& progress, const std::string& bytes,
               std::vector<PageMark>& marks)
      : progress_(progress), bytes_(bytes), marks_(marks) {}
  void page_started(int page, int colour_pass) override {
    // The offset is the stream's length so far, which is the index of the next byte to be
    // appended: a mark made after 500 bytes gets offset 500. A page drawn in several colour passes
    // can have several marks.
    marks_.push_back({bytes_.size(), page, colour_pass});
    // The default progress is an empty std::function, and calling one throws, hence the test.
    if (progress_) progress_(page, colour_pass);
  }

 private:
  // All three are borrowed from run_batch_plot and must outlive the console; marks_ is the pages
  // list of its result, filled while the plot runs.
  const BatchProgress& progress_;
  const std::string& bytes_;
  std::vector<PageMark>& marks_;
};

}  // namespace

platform::Drives make_drives(const QuilplotOptions& o) {
  platform::Drives drives = o.default_dir ? platform::Drives::from_environment(*o.default_dir)
                                          : platform::Drives::from_environment();
  // Set after the environment has been read, so --data wins over it. The path is made absolute, so
  // it no longer depends on the current directory.
  if (o.data_dir) drives.set_drive_dir('B', std::filesystem::absolute(*o.data_dir));
  return drives;
}

std::optional<std::filesystem::path> input_named_by(const std::filesystem::path& out,
                                                    const QuilplotOptions& options) {
  const platform::Drives drives = make_drives(options);
  // Compares without regard to case. The sizes are compared first because std::equal would
  // otherwise read past a shorter b, and the casts are needed because toupper is undefined for
  // negative char values.
  const auto same_name = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::toupper(static_cast<unsigned char>(x)) ==
                    std::toupper(static_cast<unsigned char>(y));
           });
  };
  // The glyph table is listed by its plain path first, so it is checked even when the default
  // drive's folder cannot be listed.
  std::vector<std::filesystem::path> inputs = {drives.default_dir() / "ITEXT.INT"};
  std::error_code ec;
  // Every file of the drawing on the data drive and the glyph table, whatever their case.
  for (const auto& dir : {drives.drive_dir('B'), drives.default_dir()}) {
    // The error_code forms do not throw: a folder that cannot be opened or read ends its own scan,
    // and the next folder starts with a fresh result in ec.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path& p = it->path();
      // The stem leaves out the extension, so for the drawing HOUSE both HOUSE.P01 and house.p02
      // count as inputs.
      if (same_name(p.stem().string(), options.drawing) ||
          same_name(p.filename().string(), "ITEXT.INT")) {
        inputs.push_back(p);
      }
    }
  }
  for (const std::filesystem::path& input : inputs) {
    if (platform::same_host_file(out, input)) return input;
  }
  return std::nullopt;
}

std::string failure_text(const platform::HostFailure& f) {
  std::string text =
      std::string(platform::to_string(f.kind)) + " (" + platform::to_string(f.op) + ")";
  if (!f.path.empty()) text += ": " + f.path;
  return text;
}

std::string plot_failure_text(const platform::HostFailure& f, const QuilplotOptions& options) {
  // Only a drive that is not ready gets the wording with the drive's name; every other failure
  // goes to failure_text unchanged.
  if (f.kind == platform::FailureKind::not_ready) {
    const platform::Drives drives = make_drives(options);
    const auto same = [](const std::filesystem::path& a, const std::filesystem::path& b) {
      // The comparison works on the path text alone, so it also holds for a folder that does not
      // exist, which is the case being reported.
      return a.lexically_normal() == b.lexically_normal();
    };
    const std::filesystem::path p = f.path;
    // Drive B is tested first, so when both drives are the same folder the message names drive B.
    if (same(p, drives.drive_dir('B'))) {
      // Shows the folder as it was typed after --data, because make_drives has turned the one in
      // the failure into an absolute path.
      return "drive B (" + (options.data_dir ? options.data_dir->string() : f.path) +
             ") is not there";
    }
    if (same(p, drives.default_dir())) {
      return "the default drive (" +
             (options.default_dir ? options.default_dir->string() : f.path) + ") is not there";
    }
  }
  return failure_text(f);
}

std::string port_failure_text(const std::string& port, const platform::HostFailure& f) {
  // The device a numbered port stands for, when it is another name.
  const std::string device = f.path.empty() || f.path == port ? port : port + " (" + f.path + ")";
  // An error number of 0 means the host gave no reason, and the message then goes without one.
  const std::string reason =
      f.error_number != 0 ? ": " + platform::reason_text(f.error_number) : std::string();
  switch (f.kind) {
    case platform::FailureKind::device_unavailable:
      return device + " is not there" + reason + ": is the plotter's cable or adapter plugged in?";
    case platform::FailureKind::device_timeout:
      // A timeout while sending is about the handshake; a timeout in any other operation is
      // reported as a port that cannot be opened.
      if (f.op == platform::Operation::send) {
        // The port waits 65535 ms for CTS before it gives a line up.
        return "no CTS from " + device + " for 65 s: is the plotter on, online and connected?";
      }
      return device + " cannot be opened" + reason + ": is the plotter on and connected?";
    case platform::FailureKind::device_fault:
      return "the plotter port " + device + " failed" + reason;
    default:
      return "plotter port " + port + ": " + failure_text(f);
  }
}

std::unique_ptr<platform::PlotterChannel> open_port(const std::string& port) {
  // These are the same eight spellings that names_a_port accepts, so a change to one list needs
  // the other. Each ends in its digit, which is why back() yields '1' or '2'; anything else is
  // opened as a device name.
  if (port == "1" || port == "2" || port == "COM1" || port == "COM2" || port == "com1" ||
      port == "com2" || port == "Com1" || port == "Com2") {
    return platform::make_host_port_opener()->open(port.back());
  }
  return platform::open_plotter_device(port);
}

std::vector<std::string> preview_pens(int drawing_kind, int palette) {
  // Entry 0 is pen 1. Any kind other than 1 gets the single black pen, whatever the palette.
  if (drawing_kind != 1) return {"black"};
  // White ink would not show on the white sheet of the picture; light grey stands for it.
  if (palette == 0) return {"black", "green", "red", "brown"};
  return {"black", "cyan", "magenta", "#c0c0c0"};
}

// The engine writes through a StringChannel into a local string, while the console notes page
// starts straight into result.pages. The string is moved into the result only after a finished
// plot, so a failed one returns status 1 with empty bytes, though pages may already hold marks.
BatchPlot run_batch_plot(const QuilplotOptions& options, const BatchProgress& progress) {
  BatchPlot result;
  try {
    platform::Drives drives = make_drives(options);
    const bool have_glyph_table = drives.exists("ITEXT.INT");
    const GlyphTable glyphs = read_glyph_table(drives);
    PlotState state;
    state.plotter_model = static_cast<std::int16_t>(options.model);
    // Declared before the console, the setup and the engine, because the console and the channel
    // keep references to it and locals are destroyed in reverse order.
    std::string bytes;
    BatchConsole console(progress, bytes, result.pages);
    PlotEngine engine(state, drives, console, glyphs);
    ChosenPlotSetup setup(PlotChoices{.drawing_drive = "B:",
                                      .drawing_name = blank_filled_name(options.drawing),
                                      .start_page = options.start_page,
                                      .paper = options.paper.value_or('\0'),
                                      .format_number = options.format},
                          [&bytes] { return std::make_unique<StringChannel>(bytes); });

    const PlotOutcome outcome = engine.run_plot(setup);
    if (outcome.end != PlotEnd::finished) {
      result.status = 1;
      result.error = outcome.message;
      // A drawing that is there but has no page row file for the page asked (or a later one):
      // name the file, and the rows the drawing has.
      const std::string first_row = page_row_path("B:", options.drawing, "01");
      // The engine's own message stands only when it gave one and the drawing has no row 01 file.
      // In the other cases the text below replaces it.
      if (outcome.message.empty() || drives.exists(first_row)) {
        const std::string missing = options.drawing + ".P" + state.page_row_text;
        std::string rows;
        // Four pages share a row, so 25 rows reach page 100, enough for the highest starting page,
        // 99.
        for (int row = 1; row <= 25; ++row) {
          if (drives.exists(page_row_path("B:", options.drawing, page_row_text(row)))) {
            rows += (rows.empty() ? "" : ", ") + page_row_text(row);
          }
        }
        result.error = "plot abandoned at page " + std::to_string(state.page) +
                       ": its page row file " + missing + " is missing (" +
                       (rows.empty() ? std::string("the drawing has no page row files")
                                     : "the drawing's page rows: " + rows +
                                           "; pages 1 to 4 are row 01, 5 to 8 row 02, ...") +
                       ")";
      }
      return result;
    }
    // The channel is closed before the string is moved, so that whatever the engine sends while
    // closing is still part of the result.
    engine.close_channel();
    result.bytes = std::move(bytes);
    result.drawing_kind = state.layout.drawing_kind;
    result.palette = state.palette;
    // A missing table matters only if the plot looked a glyph up, so the count is read after the
    // plot has run.
    result.glyphs_missing = !have_glyph_table && glyphs.lookups > 0;
  } catch (const platform::HostFailure& failure) {
    result.status = 1;
    result.error = plot_failure_text(failure, options);
  } catch (const ContinueAt<Place>&) {
    // Only keys leave a plot this way, and the batch has none.
    result.status = 1;
    result.error = "plot abandoned";
  }
  return result;
}

}  // namespace quillet::plotter
