// The number rules of the whole system: integer value, binary32 reals, the written forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Integer value of a real: the nearest integer, exact halves to the even one (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). Values beyond the 16-bit range are clamped to -32768..32767
// (so infinities give the range ends); NaN gives 0.
std::int16_t integer_value(double v);
// The same without the 16-bit clamp (clamped to the 32-bit range), for intermediate values.
std::int32_t integer_value32(double v);

// The numeric value of a text: leading blanks skipped, an optional sign, digits with at most
// one decimal point; no exponent, no hexadecimal; 0 when there is no number. As binary32,
// correctly rounded from the decimal digits. Never overflows: a digit string beyond the
// binary32 range saturates to the largest finite value (+-3.402823E+38); one too small for it
// gives 0. Negative zero comes out as 0.
float numeric_value(std::string_view text);

// The PRINT form of a single-precision value without the surrounding blanks: a "-" for a
// negative value, up to 7 significant digits, no "0" before the point below 1, no trailing
// zeros or point; fixed notation when 0.01 <= |v| < 10^7 (judged on the value rounded to 7
// digits, so the binary32 0.01 is ".01") or v is 0, otherwise exponent notation: mantissa
// with one leading digit, "E", sign, two digits ("1.5E-03", "1.234568E+07"). Negative zero
// is written as "0". Values that are not finite are written "INF", "-INF" and "NAN"; they
// count as exponent forms (has_exponent), so test has_exponent rather than the text for "E".
std::string real_text(float v);
// True when real_text(v) uses exponent notation, and for values that are not finite.
bool has_exponent(float v);

// Integer field as a print statement writes it: "-" or " ", the digits, one blank (" 12 ").
std::string integer_field(long v);
// Real field: "-" or " ", real_text(|v|), one blank (" .5 ", "-2.25 ", " 1E-05 ").
std::string real_field(float v);

// A number text of a drawing string: the digits of |v| padded on the left with "0" to width.
// A number with more digits than width is returned whole (never cut); the caller decides.
std::string number_text(long v, int width);
// The same for a real: real_text(|v|) padded on the left with "0" to width (.5 -> "00.5").
std::string real_number_text(float v, int width);

}  // namespace quillet
