// The virtual plotter's API: a plotter stream (HP-GL or DM/PL) in, an SVG picture of the sheet out.
//
// It reads the stream exactly as the plotter would and draws the sheet it leaves. A tool of
// ours for looking at what the plotter program sends; it depends on nothing else in the project.
//
// Use:
//   quillet::viewer::Options options;            // dialect from the content, default pens
//   quillet::viewer::Rendering r = quillet::viewer::render_svg(stream_bytes, options);
//   write r.svg to a file; report r.skipped (and r.notes) to the user.
//
// The stream is outside input: unknown commands, bad or huge numbers and binary junk are skipped
// and counted in Rendering::skipped, never a crash. The SVG is always well-formed XML. Its
// coordinates are the plotter's units (1/1016 inch for HP-GL, 1/1000 inch for DM/PL) inside a
// group that flips y, so the picture shows the sheet as it lies in front of the plotter (plotter
// y points up), with the paper outline and, dashed, the area the pen can reach.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/plot.h"

namespace quillet::viewer {

struct Options {
  Dialect dialect = Dialect::automatic;  // automatic: detect_dialect
  std::vector<std::string> pens;         // colours of pens 1, 2, ...; empty: default_pens()
};

struct Rendering {
  std::string svg;
  Dialect dialect = Dialect::hpgl;  // the dialect the stream was read in
  int skipped = 0;                  // commands and junk that were skipped
  int read_only = 0;                // commands read that change nothing drawn
  bool drawn = false;               // the sheet shows at least one mark
  std::vector<std::string> notes;   // the first few skips with byte offsets, and remarks
};

// Reads stream and draws it. Never throws for any content of stream.
Rendering render_svg(std::string_view stream, const Options& options = {});

// DM/PL when the stream starts (after blanks) with ";:", else HP-GL when it holds "IN;", "PA"
// or "SP", else DM/PL when it holds "@" or "W ", else HP-GL.
Dialect detect_dialect(std::string_view stream);

// The sheet a stream leaves, before it becomes SVG (for tests and other callers that want the
// marks themselves). automatic means detect_dialect.
Plot read_plot(std::string_view stream, Dialect dialect);

// The SVG picture of plot. Pen n is drawn in pens[(n - 1) % size]; empty pens: default_pens().
std::string write_svg(const Plot& plot, const std::vector<std::string>& pens);

// black, red, green, blue, magenta, cyan, orange, brown.
const std::vector<std::string>& default_pens();

// A comma-separated list of colours ("black,red,#00a000,rgb(0,0,255)"); commas inside
// parentheses belong to the colour. Empty or unsafe entries (anything but letters, digits and
// "#(),.% ") make the list invalid.
std::optional<std::vector<std::string>> parse_pen_list(std::string_view list);

// "hpgl", "dmpl" or "auto".
std::string_view dialect_name(Dialect dialect);

}  // namespace quillet::viewer
