// Number and text fields in the form they may take on the way to a plotter.
#include "plotter/output/fields.h"

#include <cmath>

#include "common/numbers.h"

namespace quillet::plotter {

std::string plotter_real_field(float v) {
  // A plain field holds only blanks, a sign, digits and a point; an exponent form has "E",
  // the non-finite forms letters too. Checking the text formats the value once, not twice.
  std::string field = real_field(v);
  if (field.find_first_not_of(" -.0123456789") == std::string::npos) return field;
  if (std::isnan(v)) return real_field(0.0f);
  return real_field(std::fabs(v) >= 1.0f ? std::copysign(9999999.0f, v) : 0.0f);
}

std::string plotter_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const unsigned low7 = static_cast<unsigned char>(c) & 0x7Fu;
    if (low7 < 32u || low7 == 127u) c = ' ';
  }
  return out;
}

}  // namespace quillet::plotter
