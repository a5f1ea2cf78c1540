// Fuzz target: the number reader on any text, and the written forms of any binary32 value read
// back by it.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "fuzz/fuzz_support.h"

using namespace quillet;
using quillet::fuzz::check;

namespace {

// The number numeric_value should see: blanks, an optional sign, digits with at most one point.
// Empty when there is no digit.
std::string leading_number(std::string_view text) {
  // The scan takes blanks, one sign and then digits, and stops at the first character that does
  // not fit, so "  -1.5.2" gives "-1.5" and "12E3" gives "12".
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
  bool point = false;
  bool digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    out += c;
  }
  // A sign or point is kept before it is known whether a digit follows, so "-." must be turned
  // into the empty text here.
  return digit ? out : std::string();
}

// Compares numeric_value with a second route to the same value: leading_number cuts out the digits
// and strtof converts them. The checks for a finite value and for negative zero hold for any text,
// so they come before the early return.
void check_reader(std::string_view text) {
  const float v = numeric_value(text);
  check(std::isfinite(v), "numeric_value gave a value that is not finite", text);
  check(!(v == 0.0f && std::signbit(v)), "numeric_value gave a negative zero", text);
  const std::string number = leading_number(text);
  if (number.empty()) {
    check(v == 0.0f, "numeric_value found a number where there is none", text);
    return;
  }
  // strtof rounds correctly from the decimal digits too; compare where it gives a normal value
  // or overflows (numeric_value saturates there).
  const float reference = std::strtof(number.c_str(), nullptr);
  // strtof overflows to infinity while v is already known to be finite, so this case has to be
  // split off before the equality test.
  if (std::isinf(reference)) {
    check(std::fabs(v) == FLT_MAX, "an overflowing number did not saturate", text);
  } else if (std::fabs(reference) >= FLT_MIN) {
    check(v == reference, "numeric_value is not the correctly rounded value", text);
  } else {
    // Zero lands here as well as values below FLT_MIN. Only the size is bounded, so numeric_value
    // may flush a tiny number to zero or keep it.
    check(std::fabs(v) < FLT_MIN * 2, "a tiny number came out large", text);
  }
  (void)integer_value(v);
}

void check_written_forms(float v, int width) {
  const std::string text = real_text(v);
  if (!std::isfinite(v)) {
    // NaN and the infinities stop here, after real_text has been called on them, because the
    // comparisons below need a finite v.
    check(has_exponent(v), "a value that is not finite counts as fixed");
    return;
  }
  check(!text.empty() && text.size() <= 14, "real_text has a strange length", text);
  const bool exponent = has_exponent(v);
  check(exponent == (text.find('E') != std::string::npos), "has_exponent disagrees with the text",
        text);
  check(text.find_first_not_of(exponent ? "-.0123456789E+" : "-.0123456789") == std::string::npos,
        "real_text holds a stray character", text);
  // One half has to be written ".5" or "-.5". Zero itself passes as "0", since no point follows
  // it.
  check(text.rfind("0.", 0) != 0 && text.rfind("-0.", 0) != 0,
        "real_text writes a 0 before the point", text);
  std::size_t significant = 0;
  bool seen_nonzero = false;
  const std::string mantissa = text.substr(0, text.find('E'));
  for (const char c : mantissa) {
    if (c >= '1' && c <= '9') seen_nonzero = true;
    // Zeros count only once a nonzero digit has been seen, so ".00102" has three significant
    // digits. The exponent's digits were cut off with the mantissa.
    if (c >= '0' && c <= '9' && seen_nonzero) ++significant;
  }
  // Without a point, trailing zeros are part of the value, as in "100", so neither limit applies
  // to whole numbers.
  if (mantissa.find('.') != std::string::npos) {
    check(mantissa.back() != '0' && mantissa.back() != '.', "real_text keeps trailing zeros", text);
    check(significant <= 7, "real_text writes more than 7 significant digits", text);
  }
  // A minus sign demands a negative v, while a negative v may lack the sign only when its text is
  // "0".
  check(text.front() == '-' ? v < 0 : v >= 0 || text == "0", "real_text has the wrong sign", text);

  // Read back, a fixed form is within the rounding to 7 significant digits.
  if (!exponent) {
    const float back = numeric_value(text);
    const double error = std::fabs(static_cast<double>(back) - static_cast<double>(v));
    // Rounding to 7 digits moves a value by at most 5e-7 of its size, and the rest of the margin
    // covers binary32 rounding. For v = 0 the value read back must be exactly 0.
    check(error <= std::fabs(static_cast<double>(v)) * 1e-6, "real_text does not read back", text);
  }

  const std::string field = real_field(v);
  // The minus is already counted in text, so "-5" grows by the trailing blank alone, while "5"
  // also gains a leading blank and becomes " 5 ".
  check(field.size() == text.size() + (v < 0 ? 1 : 2),
        "real_field is not the sign, the digits and a blank", field);
  check(field.back() == ' ', "real_field lacks its trailing blank", field);

  const std::string padded = real_number_text(v, width);
  // An exponent may carry its own minus, so with one only the first character is tested.
  check(padded.front() != '-' && (exponent || padded.find('-') == std::string::npos),
        "real_number_text holds a sign", padded);
  check(padded.size() >= static_cast<std::size_t>(width), "real_number_text is short", padded);

  (void)integer_value(v);
  (void)integer_value32(v);
}

void check_integer_forms(std::int64_t bits, double d) {
  const long v = static_cast<long>(bits);
  const std::string digits = number_text(v, 5);
  check(digits.size() >= 5 && digits.find_first_not_of("0123456789") == std::string::npos,
        "number_text holds something but digits", digits);
  const std::string field = integer_field(v);
  // Three characters is the least possible: the sign position, one digit and the blank.
  check(field.size() >= 3 && field.back() == ' ' && (field.front() == '-') == (v < 0),
        "integer_field is not sign, digits, blank", field);

  const std::int16_t i = integer_value(d);
  // NaN needs its own branch, because it fails both range comparisons and would otherwise be
  // expected to clamp to 32767.
  if (std::isnan(d)) {
    check(i == 0, "integer_value of NaN is not 0");
  } else if (d >= -32768.5 && d <= 32767.5) {
    // Ties may go either way: 2.5 may give 2 or 3. The range reaches half a unit past the limits,
    // where 32767 is still within 0.5 of 32767.5.
    check(std::fabs(static_cast<double>(i) - d) <= 0.5, "integer_value is not the nearest");
  } else {
    check(i == (d < 0 ? -32768 : 32767), "integer_value does not clamp");
  }
  const std::int32_t j = integer_value32(d);
  if (std::isnan(d)) {
    check(j == 0, "integer_value32 of NaN is not 0");
  } else if (d >= -2147483648.5 && d <= 2147483647.5) {
    check(std::fabs(static_cast<double>(j) - d) <= 0.5, "integer_value32 is not the nearest");
  } else {
    check(j == (d < 0 ? INT32_MIN : INT32_MAX), "integer_value32 does not clamp");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_reader(text);

  // The first bytes as values of every kind.
  std::uint8_t raw[8] = {};
  // Input shorter than 8 bytes leaves the remaining bytes zero, so every value below is defined.
  std::memcpy(raw, data, size < sizeof raw ? size : sizeof raw);
  float f;
  std::memcpy(&f, raw, sizeof f);
  check_written_forms(f, 1 + raw[0] % 8);
  // A value of the range numbers really take, whatever the bits are.
  std::uint32_t u;
  std::memcpy(&u, raw + 4, sizeof u);
  // Dividing by 1024 keeps the value between -2097152 and 2097152, with fractions: u = 1536 gives
  // 1.5.
  check_written_forms(static_cast<float>(static_cast<std::int32_t>(u)) / 1024.0f, 1 + raw[4] % 8);
  std::int64_t bits;
  double d;
  std::memcpy(&bits, raw, sizeof bits);
  std::memcpy(&d, raw, sizeof d);
  check_integer_forms(bits, d);
  return 0;
}
