// The one stroke font of the virtual plotter: printable ASCII as pen strokes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillet::viewer {

// A point of a glyph on the font's grid: the character body is glyph_width units wide and
// glyph_height units high (capitals), the baseline at y = 0; descenders go below it.
struct GlyphPoint {
  int x = 0;
  int y = 0;
};

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 12;

// The strokes of one character, each a pen-down polyline (a single point is a dot).
using Glyph = std::vector<std::vector<GlyphPoint>>;

// The glyph of code: printable ASCII (0x20 to 0x7E; the blank has no strokes), any other
// character an open box the size of a capital.
const Glyph& glyph_of(std::uint32_t code);

}  // namespace quillet::viewer
