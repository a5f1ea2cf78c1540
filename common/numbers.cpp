// The number rules of the whole system: integer value, binary32 reals, the written forms.
#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace quillet {
namespace {

// Nearest integer, halves to even, clamped to [lo, hi]; NaN gives 0. The clamp happens on the
// double before any conversion, so no out-of-range float->int conversion can occur.
template <typename Int>
Int clamped_nearest(double v) {
  if (std::isnan(v)) return 0;
  // std::nearbyint follows the current rounding mode; the programs never change it from
  // round-to-nearest-even.
  const double r = std::nearbyint(v);
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (r <= lo) return std::numeric_limits<Int>::min();
  if (r >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}

// A finite, non-zero value rounded to 7 significant digits: digits (no trailing zeros, at
// least one) and the decimal exponent of the first digit.
struct Rounded {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Rounded round_to_7_digits(float v) {
  Rounded out;
  char buf[64];
  // Every binary32 is exact as a double; to_chars rounds correctly and ignores the locale.
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                 std::chars_format::scientific, 6);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    out.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') out.digits.push_back(text[i]);
  }
  if (i < text.size()) {
    int e = 0;
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    e);
    out.exponent = e;
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

bool uses_exponent(const Rounded& r) { return r.exponent < -2 || r.exponent > 6; }

std::string fixed_form(const Rounded& r) {
  std::string out;
  if (r.negative) out.push_back('-');
  const int n = static_cast<int>(r.digits.size());
  if (r.exponent < 0) {
    out.push_back('.');
    out.append(static_cast<std::size_t>(-r.exponent - 1), '0');
    out += r.digits;
    return out;
  }
  const int int_digits = r.exponent + 1;
  if (n <= int_digits) {
    out += r.digits;
    out.append(static_cast<std::size_t>(int_digits - n), '0');
  } else {
    out.append(r.digits, 0, static_cast<std::size_t>(int_digits));
    out.push_back('.');
    out.append(r.digits, static_cast<std::size_t>(int_digits), std::string::npos);
  }
  return out;
}

std::string exponent_form(const Rounded& r) {
  std::string out;
  if (r.negative) out.push_back('-');
  out.push_back(r.digits[0]);
  if (r.digits.size() > 1) {
    out.push_back('.');
    out.append(r.digits, 1, std::string::npos);
  }
  out.push_back('E');
  out.push_back(r.exponent < 0 ? '-' : '+');
  // Binary32 exponents run from -45 to +38: two digits always suffice.
  const int e = std::abs(r.exponent);
  out.push_back(static_cast<char>('0' + e / 10 % 10));
  out.push_back(static_cast<char>('0' + e % 10));
  return out;
}

std::string digits_of(long v) {
  // Magnitude as unsigned so that the most negative long does not overflow.
  unsigned long m = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + m % 10));
    m /= 10;
  } while (m != 0);
  return out;
}

std::string pad_left(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  }
  return text;
}

}  // namespace

std::int16_t integer_value(double v) { return clamped_nearest<std::int16_t>(v); }

std::int32_t integer_value32(double v) { return clamped_nearest<std::int32_t>(v); }

float numeric_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The number: digits with at most one point, up to the first other character.
  std::string number;
  bool point = false;
  bool any_digit = false;
  bool nonzero_integer_part = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (!point && c != '0') nonzero_integer_part = true;
      number.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      number.push_back(c);
    } else {
      break;
    }
  }
  if (!any_digit) return 0.0f;
  float value = 0.0f;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::fixed);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the binary32 range: saturate when the integer part is large, else underflow to 0.
    value = nonzero_integer_part ? std::numeric_limits<float>::max() : 0.0f;
  } else if (res.ec != std::errc()) {
    value = 0.0f;
  } else if (std::isinf(value)) {
    value = std::numeric_limits<float>::max();
  }
  if (value == 0.0f) return 0.0f;
  return negative ? -value : value;
}

std::string real_text(float v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0.0f) return "0";
  const Rounded r = round_to_7_digits(v);
  return uses_exponent(r) ? exponent_form(r) : fixed_form(r);
}

bool has_exponent(float v) {
  if (!std::isfinite(v)) return true;
  if (v == 0.0f) return false;
  // Away from the two edges of the fixed range the answer needs no rounding to 7 digits; the
  // arc tidying asks this for every step, so the common case stays cheap.
  const float a = std::fabs(v);
  if (a >= 0.0101f && a <= 9.9e6f) return false;
  if (a < 0.0099f || a > 1.01e7f) return true;
  return uses_exponent(round_to_7_digits(v));
}

std::string integer_field(long v) { return (v < 0 ? "-" : " ") + digits_of(v) + " "; }

std::string real_field(float v) {
  // std::signbit would put "-" before a negative zero or a negative NaN; the written form of
  // both has no sign, so only values below zero get it.
  const bool negative = v < 0.0f;
  return (negative ? "-" : " ") + real_text(std::fabs(v)) + " ";
}

std::string number_text(long v, int width) { return pad_left(digits_of(v), width); }

std::string real_number_text(float v, int width) {
  return pad_left(real_text(std::fabs(v)), width);
}

}  // namespace quillet
