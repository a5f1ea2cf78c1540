// The strokes of a plot that are pen lines, not the letters of its lettering.
#pragma once

#include <vector>

#include "viewer/plot.h"

namespace quillet::viewer::testing {

inline std::vector<Stroke> pen_lines(const Plot& plot) {
  std::vector<Stroke> lines;
  for (std::size_t i = 0; i < plot.strokes.size(); ++i) {
    bool letter = false;
    for (const Label& label : plot.labels) {
      letter = letter || (i >= label.first_stroke && i < label.first_stroke + label.stroke_count);
    }
    if (!letter) lines.push_back(plot.strokes[i]);
  }
  return lines;
}

}  // namespace quillet::viewer::testing
