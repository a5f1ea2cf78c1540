// The SVG picture of a plotted sheet, in plotter units with y pointing up the page.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/text_clean.h"
#include "viewer/viewer.h"

namespace quillet::viewer {

namespace {

// Pen line width: 0.3 mm.
constexpr double pen_width_inch = 0.3 / 25.4;

// A number for an attribute: finite, bounded, two decimals at most, no trailing zeros.
void append_num(std::string& out, double v) {
  // A NaN would pass through the clamp unchanged and has no defined rounding to an integer, so it
  // is replaced first, as are infinities.
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -1e9, 1e9);
  // Works in whole hundredths: -12.5 becomes -1250 and prints as "-12.5", while 3.05 becomes 305
  // and keeps its inner zero. A value such as -0.004 rounds to 0 and prints "0", never "-0".
  long long n = std::llround(v * 100);
  if (n == 0) {
    out += '0';
    return;
  }
  if (n < 0) {
    out += '-';
    n = -n;
  }
  char buffer[24];
  // to_chars ignores the locale, so no digit grouping can slip into an attribute. It writes no
  // terminating NUL, hence the append up to end.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n / 100).ptr;
  out.append(buffer, end);
  const int cents = static_cast<int>(n % 100);
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
}

std::string num(double v) {
  std::string s;
  append_num(s, v);
  return s;
}

void append_point(std::string& out, Point p) {
  append_num(out, p.x);
  out += ' ';
  append_num(out, p.y);
}

// y is the lower edge of the rectangle, which fits only inside the mirrored group where y points
// up.
std::string rect_attributes(const Rect& r) {
  return "x=\"" + num(r.x_low) + "\" y=\"" + num(r.y_low) + "\" width=\"" +
         num(r.x_high - r.x_low) + "\" height=\"" + num(r.y_high - r.y_low) + "\"";
}

std::string paper_text(const Plot& plot) {
  return plot.paper == Paper::a ? "paper A (8 1/2 x 11 in)" : "paper B (11 x 17 in)";
}

}  // namespace

// Draws in layers, later ones on top: sheet, reach outline, fills, then strokes, so lines stay
// visible over filled areas. An empty pen_list selects the default colours.
std::string write_svg(const Plot& plot, const std::vector<std::string>& pen_list) {
  const std::vector<std::string>& pens = pen_list.empty() ? default_pens() : pen_list;
  std::vector<std::string> escaped;
  // Colours go into quoted attributes, so they are escaped, once here and not again for each
  // stroke.
  for (const std::string& pen : pens) escaped.push_back(xml_escape(pen));
  const auto colour = [&](int pen) -> const std::string& {
    // Pen 1 takes the first colour and higher pens wrap around: with three colours, pen 4 gets the
    // first again. Pens below 1 are treated as pen 1. The list must not be empty, or the remainder
    // would divide by zero.
    return escaped[static_cast<std::size_t>(std::max(pen, 1) - 1) % escaped.size()];
  };
  const Rect& sheet = plot.layout.sheet;
  const Rect& reach = plot.layout.limits;
  const double per_inch = plot.layout.units_per_inch;
  const double line = pen_width_inch * per_inch;

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Width and height are in inches, the viewBox in plotter units. The group below negates y, so
  // the top of the view is -y_high: a sheet from y -200 to 800 gives a top of -800 and a height of
  // 1000.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         num((sheet.x_high - sheet.x_low) / per_inch) + "in\" height=\"" +
         num((sheet.y_high - sheet.y_low) / per_inch) + "in\" viewBox=\"" + num(sheet.x_low) + " " +
         num(-sheet.y_high) + " " + num(sheet.x_high - sheet.x_low) + " " +
         num(sheet.y_high - sheet.y_low) + "\">\n";
  out += std::string("<title>") + (plot.dialect == Dialect::dmpl ? "DM/PL" : "HP-GL") +
         " plot on " + paper_text(plot) + "</title>\n";
  out += "<desc>" + std::to_string(plot.skipped) + " item(s) of the stream skipped</desc>\n";
  out += "<defs><clipPath id=\"reach\"><rect " + rect_attributes(reach) + "/></clipPath></defs>\n";
  out += "<g transform=\"scale(1,-1)\">\n";
  out += "<rect class=\"sheet\" " + rect_attributes(sheet) +
         " fill=\"white\" stroke=\"#808080\" stroke-width=\"" + num(line) + "\"/>\n";
  out += "<rect class=\"reach\" " + rect_attributes(reach) +
         " fill=\"none\" stroke=\"#c8c8c8\" stroke-width=\"" + num(line / 2) +
         "\" stroke-dasharray=\"" + num(line * 8) + "\"/>\n";

  if (!plot.fills.empty()) {
    out += "<g class=\"fills\" clip-path=\"url(#reach)\" stroke=\"none\" fill-rule=\"evenodd\">\n";
    for (const Fill& fill : plot.fills) {
      out += "<path fill=\"";
      out += colour(fill.pen);
      out += "\" d=\"";
      for (const std::vector<Point>& ring : fill.rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
          // Coordinate pairs after the "L" continue it without a new letter, so a triangle reads
          // "M0 0L4 0 4 4Z". All rings share one path, which lets the even-odd rule cut inner
          // rings out as holes.
          out += i == 0 ? "M" : i == 1 ? "L" : " ";
          append_point(out, ring[i]);
        }
        out += "Z";
      }
      out += "\"/>\n";
    }
    out += "</g>\n";
  }

  out += "<g class=\"strokes\" clip-path=\"url(#reach)\" fill=\"none\" stroke-width=\"" +
         num(line) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  // Lettering is strokes of the stroke font; each label's strokes are a group titled with its
  // text, so the words can be found in the picture.
  const std::string dot_radius = "\" r=\"" + num(line / 2) + "\" fill=\"";
  std::size_t next_label = 0;
  std::size_t label_end = 0;
  // A label without strokes must be passed over: its group would get an end equal to its start,
  // which the closing test never meets, and it would hold back the labels after it. The walk
  // relies on labels being ordered by first_stroke.
  const auto skip_empty_labels = [&]() {
    while (next_label < plot.labels.size() && plot.labels[next_label].stroke_count == 0) {
      ++next_label;
    }
  };
  skip_empty_labels();
  for (std::size_t index = 0; index < plot.strokes.size(); ++index) {
    if (next_label < plot.labels.size() && plot.labels[next_label].first_stroke == index) {
      const Label& label = plot.labels[next_label];
      out += "<g class=\"label\"><title>" + xml_escape(label.text) + "</title>\n";
      // One past the label's last stroke: first_stroke 5 with 3 strokes gives 8, and the group
      // closes after stroke 7.
      label_end = index + label.stroke_count;
      ++next_label;
      skip_empty_labels();
    }
    const Stroke& stroke = plot.strokes[index];
    // A path of a single point has no line to draw, so a dot becomes a filled circle as wide as
    // the pen line.
    if (stroke.points.size() == 1) {
      out += "<circle cx=\"";
      append_num(out, stroke.points[0].x);
      out += "\" cy=\"";
      append_num(out, stroke.points[0].y);
      out += dot_radius;
      out += colour(stroke.pen);
      out += "\" stroke=\"none\"/>\n";
    } else if (!stroke.points.empty()) {
      out += "<path stroke=\"";
      out += colour(stroke.pen);
      out += "\" d=\"M";
      append_point(out, stroke.points[0]);
      out += 'L';
      for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        if (i > 1) out += ' ';
        append_point(out, stroke.points[i]);
      }
      out += "\"/>\n";
    }
    // Zero means no group is open. The test stands outside the drawing branches, so a label whose
    // last stroke has no points still gets its closing tag.
    if (label_end != 0 && index + 1 == label_end) {
      out += "</g>\n";
      label_end = 0;
    }
  }
  out += "</g>\n";
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace quillet::viewer
