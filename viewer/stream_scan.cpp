// Reading a plotter stream: blanks, separators and numbers.
#include "viewer/stream_scan.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quillet::viewer {

namespace {

// Scans plotter text with a cursor that only moves forward. read_numbers alternates
// skip_separators and read_number, and stops when read_number returns none, the one result that
// consumes nothing. A bad number consumes at least one byte, so the loop cannot stall on it.
// Character classes are plain ASCII ranges, independent of the locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view StreamCursor::take_until(char stop, bool& found) {
  const std::size_t start = std::min(pos_, text_.size());
  const std::size_t end = text_.find(stop, start);
  found = end != std::string_view::npos;
  if (!found) {
    pos_ = text_.size();
    return text_.substr(start);
  }
  pos_ = end + 1;
  return text_.substr(start, end - start);
}

void StreamCursor::skip_blanks() {
  while (!at_end() && is_blank(peek())) advance();
}

void StreamCursor::skip_separators() {
  while (!at_end() && (is_blank(peek()) || peek() == ',')) advance();
}

// A lone sign or point also counts as the start of a number, so read_number consumes it and
// reports it as bad instead of leaving it for the next command.
bool StreamCursor::at_number() const {
  const char c = peek();
  return !at_end() && (is_digit(c) || c == '+' || c == '-' || c == '.');
}

StreamCursor::Number StreamCursor::read_number(double& value) {
  if (!at_number()) return Number::none;
  bool negative = false;
  if (peek() == '+' || peek() == '-') {
    negative = peek() == '-';
    advance();
  }
  const std::size_t digits_start = pos_;
  std::size_t digits = 0;
  while (!at_end() && is_digit(peek())) {
    advance();
    ++digits;
  }
  if (!at_end() && peek() == '.') {
    advance();
    while (!at_end() && is_digit(peek())) {
      advance();
      ++digits;
    }
  }
  // "-." ends here with both bytes consumed and value untouched.
  if (digits == 0) return Number::bad;
  // from_chars takes no leading '+' and wants a digit before the point.
  std::string body = "0";
  // The sign was taken off earlier, so "-.5" is parsed as "0.5" and "+12" as "012"; the minus is
  // put back at the end.
  body.append(text_.substr(digits_start, pos_ - digits_start));
  double parsed = 0;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), parsed);
  if (result.ec != std::errc() || !std::isfinite(parsed) || parsed > max_magnitude) {
    return Number::bad;
  }
  value = negative ? -parsed : parsed;
  return Number::good;
}

bool StreamCursor::read_numbers(std::vector<double>& values) {
  bool all_good = true;
  for (;;) {
    skip_separators();
    double v = 0;
    const Number n = read_number(v);
    // Separators are optional: "1-2" yields 1 and -2. "1,-,3" yields 1 and 3 but returns false.
    if (n == Number::none) return all_good;
    if (n == Number::bad) {
      all_good = false;
    } else {
      values.push_back(v);
    }
  }
}

}  // namespace quillet::viewer
