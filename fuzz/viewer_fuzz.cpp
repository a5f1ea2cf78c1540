// Fuzz target: any bytes as a plotter stream for the virtual plotter, in each dialect, with
// pen colours from the input; the picture must be well-formed SVG whatever the stream holds.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "tests/viewer/xml_check.h"
#include "viewer/plot_builder.h"
#include "viewer/viewer.h"

using namespace quillet;
using namespace quillet::viewer;
using quillet::fuzz::check;

namespace {

// Valid UTF-8 without C0 or C1 control characters or DEL; the number of characters, or -1.
int clean_length(std::string_view text) {
  int count = 0;
  for (std::size_t k = 0; k < text.size();) {
    const auto b = static_cast<unsigned char>(text[k]);
    // Bytes 0x80 to 0xC1 get length 0, being continuation bytes or leads that could only spell
    // ASCII the long way. They must end the scan here, since a length of 0 would never move k on.
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || k + length > text.size()) return -1;
    // The shift leaves just the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3
    // << 6) | 0x29 gives 0xE9: one character from two bytes.
    std::uint32_t code = length == 1 ? b : b & (0x7Fu >> length);
    for (std::size_t j = 1; j < length; ++j) {
      const auto c = static_cast<unsigned char>(text[k + j]);
      if ((c & 0xC0u) != 0x80u) return -1;
      code = (code << 6) | (c & 0x3Fu);
    }
    // The decoded value is tested, not the bytes, because a C1 control takes two of them: C2 85
    // decodes to 0x85.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return -1;
    k += length;
    ++count;
  }
  return count;
}

void check_plot(const Plot& plot) {
  check(plot.skipped >= 0, "a negative count of skips");
  auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  std::size_t points = 0;
  for (const Stroke& s : plot.strokes) {
    check(!s.points.empty(), "a stroke without points");
    for (const Point& p : s.points) check(finite(p), "a stroke point is not finite");
    points += s.points.size();
  }
  for (const Fill& f : plot.fills) {
    check(!f.rings.empty(), "a fill without rings");
    for (const auto& ring : f.rings) {
      check(ring.size() >= 3, "a fill ring of fewer than three points");
      for (const Point& p : ring) check(finite(p), "a fill point is not finite");
      points += ring.size();
    }
  }
  // Strokes and fill rings share one budget, so their points are summed before the comparison.
  check(points <= PlotBuilder::max_points, "the picture holds more points than its bound");
  // Labels must claim their strokes in order and without overlap. A label with first_stroke 2 and
  // stroke_count 3 moves next_stroke to 5, so the next label starts at 5 or later; strokes in a
  // gap belong to no label.
  std::size_t next_stroke = 0;
  for (const Label& l : plot.labels) {
    check(finite(l.origin) && finite(l.run) && std::isfinite(l.height) && std::isfinite(l.width) &&
              std::isfinite(l.advance),
          "a label's placement is not finite", l.text);
    check(clean_length(l.text) == l.length, "a label's text is not clean or miscounted", l.text);
    check(l.first_stroke >= next_stroke && l.first_stroke + l.stroke_count <= plot.strokes.size(),
          "a label's letters are not its own strokes", l.text);
    next_stroke = l.first_stroke + l.stroke_count;
  }
  check(finite(plot.last_position), "the last pen position is not finite");
}

void check_svg(const std::string& svg) {
  const std::string problem = viewer::testing::XmlCheck::check(svg);
  check(problem.empty(), "the SVG is not well-formed", problem);
  for (const char c : svg) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as a control
    // character without this cast.
    const auto u = static_cast<unsigned char>(c);
    check(u >= 0x20 ? u != 0x7f : c == '\n' || c == '\t', "the SVG holds a control character",
          std::string(1, c));
  }
  check(svg.find("<svg") != std::string::npos && svg.find("</svg>") != std::string::npos,
        "the SVG has no svg element");
}

}  // namespace

// The input is laid out as a choice byte, then, if its top bit is set, a length byte and that many
// bytes of pen list, and last the plotter stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint8_t choice = in.byte();
  const std::string_view pens = in.take(choice & 0x80 ? in.byte() % 64 : 0);
  const std::string_view stream = in.rest();

  Options options;
  // The whole choice byte counts here, its top bit included: 0x80 is 128, and 128 % 3 is 2, so it
  // selects dmpl with a pen list.
  options.dialect = choice % 3 == 0   ? Dialect::automatic
                    : choice % 3 == 1 ? Dialect::hpgl
                                      : Dialect::dmpl;
  // A list that does not parse leaves options.pens at its default, and the stream is still drawn.
  if (const auto list = parse_pen_list(pens)) {
    for (const std::string& colour : *list) {
      check(!colour.empty() && colour.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                        "0123456789#(),.% ") == std::string::npos,
            "an unsafe pen colour was accepted", colour);
    }
    options.pens = *list;
  }

  const Rendering r = render_svg(stream, options);
  check(r.skipped >= 0, "a negative count of skips");
  // Only automatic leaves the choice to the reader; the result must then name the dialect settled
  // on, which the second reading below is given.
  check(options.dialect == Dialect::automatic || r.dialect == options.dialect,
        "the stream was read in another dialect than asked");
  check(r.dialect != Dialect::automatic, "the rendering names no dialect");
  check_svg(r.svg);
  // Reading and drawing apart gives the same picture as doing both at once.
  const Plot plot = read_plot(stream, r.dialect);
  check_plot(plot);
  check(plot.skipped == r.skipped, "reading the stream again skips differently");
  check(write_svg(plot, options.pens) == r.svg, "the picture of the sheet read differs");
  return 0;
}
