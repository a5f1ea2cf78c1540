// Number and text fields in the form they may take on the way to a plotter.
#pragma once

#include <string>
#include <string_view>

namespace quillet::plotter {

// A real field ("-" or " ", the PRINT form, " ") that a plotter can read: the plotters take
// no exponent notation, so a value that would be written with one is sent as the nearest
// value that is not: magnitudes below .01 as 0, magnitudes of 10^7 and more (and the
// infinities) as 9999999 with their sign; NaN as 0. Every other value is written unchanged.
std::string plotter_real_field(float v);

// Text from a drawing (a text line, a glyph label character) made safe to send inside a
// lettering command: a control character would end the label early (ETX) or start a device
// command (ESC), and the rest of the text would be taken as plotter commands. Every byte
// that arrives at the plotter as a control character over its 7-bit line (codes 0-31 and 127,
// and 128-159 and 255, whose low seven bits are those) becomes a blank; everything else is
// kept as it is.
std::string plotter_text(std::string_view text);

}  // namespace quillet::plotter
