// The virtual plotter's entry points: dialect detection, reading, pen lists.
#include "viewer/viewer.h"

#include "viewer/dmpl_reader.h"
#include "viewer/hpgl_reader.h"
#include "viewer/plot_builder.h"

namespace quillet::viewer {

Dialect detect_dialect(std::string_view stream) {
  const std::size_t first = stream.find_first_not_of(" \t\r\n");
  // The npos test has to come first: on an empty or all-blank stream, substr(npos) would throw
  // std::out_of_range.
  if (first != std::string_view::npos && stream.substr(first).starts_with(";:")) {
    return Dialect::dmpl;
  }
  // These marks are sought anywhere in the stream and before the DM/PL ones, so "@ PA" counts as
  // HP-GL although it also holds "@".
  for (std::string_view mark : {"IN;", "PA", "SP"}) {
    if (stream.find(mark) != std::string_view::npos) return Dialect::hpgl;
  }
  for (std::string_view mark : {"@", "W "}) {
    if (stream.find(mark) != std::string_view::npos) return Dialect::dmpl;
  }
  return Dialect::hpgl;
}

Plot read_plot(std::string_view stream, Dialect dialect) {
  // Resolved before the branch below, so a detected dialect and a requested one take the same
  // path.
  if (dialect == Dialect::automatic) dialect = detect_dialect(stream);
  if (dialect == Dialect::dmpl) {
    PlotBuilder builder(Dialect::dmpl, 1);  // the pen sits in the holder from the start
    read_dmpl(stream, builder);
    return std::move(builder).finish();
  }
  PlotBuilder builder(Dialect::hpgl, 0);  // no pen until SP picks one from the stable
  read_hpgl(stream, builder);
  return std::move(builder).finish();
}

Rendering render_svg(std::string_view stream, const Options& options) {
  const Plot plot = read_plot(stream, options.dialect);
  Rendering out;
  out.svg = write_svg(plot, options.pens);
  out.dialect = plot.dialect;
  out.skipped = plot.skipped;
  out.read_only = plot.read_only;
  out.drawn = !plot.fills.empty() || !plot.strokes.empty();
  out.notes = plot.notes;
  return out;
}

const std::vector<std::string>& default_pens() {
  // Built once, on the first call; the returned reference stays valid until the program's static
  // objects are destroyed.
  static const std::vector<std::string> pens{"black",   "red",  "green",  "blue",
                                             "magenta", "cyan", "orange", "brown"};
  return pens;
}

std::optional<std::vector<std::string>> parse_pen_list(std::string_view list) {
  std::vector<std::string> pens;
  std::string current;
  int depth = 0;
  // Trims the outer spaces of current, stores it and empties it for the next entry; returns false
  // if it holds nothing but spaces.
  const auto finish = [&]() {
    const std::size_t first = current.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::size_t last = current.find_last_not_of(' ');
    pens.push_back(current.substr(first, last - first + 1));
    current.clear();
    return true;
  };
  for (char c : list) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '#' || c == '(' || c == ')' || c == ',' || c == '.' || c == '%' ||
                      c == ' ';
    if (!safe) return std::nullopt;
    if (c == '(') ++depth;
    // Checked at each ')' because a final count alone would accept "a)(b", which ends at depth 0.
    if (c == ')' && --depth < 0) return std::nullopt;
    // In "red,rgb(0,0,255)" only the first comma is at depth 0, so the result is "red" and
    // "rgb(0,0,255)".
    if (c == ',' && depth == 0) {
      if (!finish()) return std::nullopt;
      continue;
    }
    current += c;
  }
  // No comma follows the last entry, so it is stored here; an empty list, a trailing comma or an
  // unclosed '(' fails at this point.
  if (depth != 0 || !finish()) return std::nullopt;
  return pens;
}

std::string_view dialect_name(Dialect dialect) {
  switch (dialect) {
    case Dialect::hpgl:
      return "hpgl";
    case Dialect::dmpl:
      return "dmpl";
    case Dialect::automatic:
      break;
  }
  return "auto";
}

}  // namespace quillet::viewer
