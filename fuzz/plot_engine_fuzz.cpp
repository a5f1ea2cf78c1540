// Fuzz target: any bytes as a drawing's page row file, its text file and (optionally) the glyph
// table, plotted whole through the batch plotter; the plotter stream must hold only what a
// plotter can take, and the virtual plotter must read all of it. The files are page rows 01
// and 02 alike. Input: option bytes (model and format, start page, paper, own glyph table), two
// 16-bit lengths (little-endian), then the page row file, the text file and the table.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "plotter/batch/quilplot.h"
#include "viewer/viewer.h"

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

// Bytes a plotter takes as control characters over its 7-bit line.
bool control_byte(char c) {
  const auto u = static_cast<unsigned char>(c) & 0x7fu;
  return u < 0x20 || u == 0x7f;
}

// The command part of one line (label texts cut out) must be plain printable ASCII whose
// numbers have no exponent and are finite.
void check_commands(std::string_view commands, std::string_view line) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const char c = commands[i];
    check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f,
          "a command holds a byte a plotter does not take", line);
    if ((c == 'E' || c == 'e') && i > 0 && i + 1 < commands.size()) {
      const char before = commands[i - 1];
      const char after = commands[i + 1];
      const bool number_before = (before >= '0' && before <= '9') || before == '.';
      const bool exponent_after = after == '+' || after == '-' || (after >= '0' && after <= '9');
      check(!(number_before && exponent_after), "a number is written with an exponent", line);
    }
  }
  // Numbers as the plotter fields write them: at most one point, at most 7 significant digits.
  for (std::size_t i = 0; i < commands.size();) {
    const std::size_t end = commands.find_first_not_of("0123456789.", i);
    const std::string_view number =
        commands.substr(i, (end == std::string_view::npos ? commands.size() : end) - i);
    if (number.empty()) {
      ++i;
      continue;
    }
    i += number.size();
    std::string digits;
    for (const char c : number) {
      if (c != '.') digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    const std::size_t significant = first == std::string::npos ? 0 : digits.size() - first;
    check(std::count(number.begin(), number.end(), '.') <= 1 && significant <= 7,
          "a number no plotter field writes", line);
  }
  std::string lower(commands);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  check(lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos,
        "a number is not finite", line);
}

void check_label_text(std::string_view text, std::string_view line) {
  for (const char c : text) check(!control_byte(c), "a label holds a control character", line);
}

void check_stream(std::string_view stream, int model) {
  // Lines end with a carriage return alone.
  check(stream.empty() || stream.back() == '\r', "the stream ends inside a line");
  std::size_t start = 0;
  while (start < stream.size()) {
    std::size_t end = stream.find('\r', start);
    if (end == std::string_view::npos) end = stream.size();
    const std::string_view line = stream.substr(start, end - start);
    start = end + 1;
    std::string commands;
    if (model == 3) {
      // "S(...)" followed by the text of the line.
      const std::size_t size = line.find("S(S");
      const std::size_t close = size == std::string_view::npos ? size : line.find(')', size);
      if (close != std::string_view::npos) {
        commands = line.substr(0, close + 1);
        check_label_text(line.substr(close + 1), line);
      } else {
        commands = line;
      }
    } else {
      // "LB" followed by the text, ended by ETX.
      std::size_t at = 0;
      for (;;) {
        const std::size_t lb = line.find("LB", at);
        if (lb == std::string_view::npos) {
          commands += line.substr(at);
          break;
        }
        commands += line.substr(at, lb + 2 - at);
        const std::size_t etx = line.find('\x03', lb + 2);
        check(etx != std::string_view::npos, "a label without its terminator", line);
        check_label_text(line.substr(lb + 2, etx - lb - 2), line);
        at = etx + 1;
      }
    }
    check_commands(commands, line);
  }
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
  check_stream(plot.bytes, options.model);
  // The virtual plotter takes every command the engine sends. One exception: a style prefix
  // with a negative scale gives lettering of negative relative size ("SR-2 -4"), which a
  // plotter draws mirrored but the virtual plotter skips for now; such skips are let pass.
  const viewer::Plot sheet = viewer::read_plot(
      plot.bytes, options.model == 3 ? viewer::Dialect::dmpl : viewer::Dialect::hpgl);
  std::string notes;
  bool only_mirrored_lettering = true;
  for (const std::string& n : sheet.notes) {
    notes += n + "; ";
    only_mirrored_lettering = only_mirrored_lettering && n.find(": SR ") != std::string::npos;
  }
  check(sheet.skipped == 0 || (options.model != 3 && only_mirrored_lettering),
        "the virtual plotter could not read the engine's stream", notes);
  return 0;
}
