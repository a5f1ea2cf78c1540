// Fuzz target: any bytes as a drawing's page row file, its text file and (optionally) the glyph
// table, plotted whole through the batch plotter; the plotter stream must hold only what a
// plotter can take, and the virtual plotter must read all of it. The files are page rows 01
// and 02 alike. Input: option bytes (model and format, start page, paper, own glyph table), two
// 16-bit lengths (little-endian), then the page row file, the text file and the table.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/plot_stream_check.h"
#include "plotter/batch/quilplot.h"

using namespace quillet;
using quillet::fuzz::check;

namespace {

struct Drives {
  fuzz::ScratchDir dir;
  std::filesystem::path data = dir.path() / "B";
  std::string glyphs;  // the glyph table the project ships
  Drives() {
    std::filesystem::create_directories(data);
    std::ifstream f(std::filesystem::path(QUILLET_SOURCE_DIR) / "data" / "ITEXT.INT",
                    std::ios::binary);
    glyphs.assign(std::istreambuf_iterator<char>(f), {});
  }
  static void put(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

Drives& drives() {
  static Drives d;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint8_t choice = in.byte();
  const std::uint8_t more = in.byte();
  // Lengths of the page row file and (with a glyph table of its own) of the text file.
  const std::size_t page_length = in.word();
  const std::size_t text_length = in.word();

  plotter::QuilplotOptions options;
  options.drawing = "FUZZ";
  options.model = 1 + choice % 3;
  options.format = 1 + (choice / 3) % 7;
  options.start_page = 1 + (more & 7);
  if (options.model != 1 && (more & 0x0c) != 0) options.paper = (more & 0x04) ? 'A' : 'B';
  const bool own_glyphs = (more & 0x80) != 0;

  Drives& d = drives();
  options.data_dir = d.data;
  options.default_dir = d.dir.path();
  const std::string_view page_row = in.take(page_length);
  const std::string_view text = own_glyphs ? in.take(text_length) : in.rest();
  const std::string_view glyphs = own_glyphs ? in.rest() : std::string_view(d.glyphs);
  // The second page row is the first again, so the formats of two rows plot to the end.
  for (const char* row : {"01", "02"}) {
    Drives::put(d.data / (std::string("FUZZ.P") + row), page_row);
    Drives::put(d.data / (std::string("FUZZ.T") + row), text);
  }
  Drives::put(d.dir.path() / "ITEXT.INT", glyphs);

  const plotter::BatchPlot plot = plotter::run_batch_plot(options);
  check(plot.status == 0 || !plot.error.empty(), "a failed plot without a message");
  if (plot.status != 0) return 0;
  fuzz::check_plotter_stream(plot.bytes, options.model);
  return 0;
}
