// The number rules of the whole system: integer value, binary32 reals, the written forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Integer value of a real: the nearest integer, exact halves to the even one (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). Values beyond the 16-bit range are clamped to it; NaN gives 0.
std::int16_t integer_value(double v);
// The same without the 16-bit clamp (clamped to the 32-bit range), for intermediate values.
std::int32_t integer_value32(double v);

// The numeric value of a text: leading blanks skipped, an optional sign, digits with at most
// one decimal point; no exponent, no hexadecimal; 0 when there is no number. As binary32.
float numeric_value(std::string_view text);

// The PRINT form of a single-precision value without the surrounding blanks: up to 7
// significant digits, no "0" before the point below 1, no trailing zeros or point; fixed
// notation when 0.01 <= |v| < 10^7 (judged on the value rounded to 7 digits) or v is 0,
// otherwise exponent notation ("1.5E-03"). Negative zero is written as 0.
std::string real_text(float v);
// True when real_text(v) uses exponent notation (or the value is not finite).
bool has_exponent(float v);

// Integer field as a print statement writes it: "-" or " ", the digits, one blank (" 12 ").
std::string integer_field(long v);
// Real field: "-" or " ", real_text(|v|), one blank (" .5 ").
std::string real_field(float v);

// A number text of a drawing string: the digits of |v| padded on the left with "0" to width.
std::string number_text(long v, int width);

}  // namespace quillet
