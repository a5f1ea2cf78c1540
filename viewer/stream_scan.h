// Reading a plotter stream byte by byte: blanks, separators and the plotters' number syntax.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace quillet::viewer {

class StreamCursor {
 public:
  // Numbers beyond this magnitude are refused, as a plotter refuses an out-of-range parameter.
  static constexpr double max_magnitude = 1e8;

  explicit StreamCursor(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  std::size_t offset() const { return pos_; }
  // The byte ahead of the cursor, or NUL past the end.
  char peek(std::size_t ahead = 0) const {
    return ahead < text_.size() - std::min(pos_, text_.size()) ? text_[pos_ + ahead] : '\0';
  }
  void advance(std::size_t count = 1) { pos_ = std::min(text_.size(), pos_ + count); }
  // The bytes from here up to (not including) the first stop byte, or to the end; the cursor
  // moves past the stop byte. found tells whether it was there.
  std::string_view take_until(char stop, bool& found);
  // The bytes from offset from up to the cursor.
  std::string_view since(std::size_t from) const {
    from = std::min(from, pos_);
    return text_.substr(from, pos_ - from);
  }

  // Skips blanks, tabs, carriage returns and line feeds.
  void skip_blanks();
  // Skips blanks and commas, the separators between a command's numbers.
  void skip_separators();

  bool at_number() const;

  enum class Number { none, good, bad };
  // Reads [+-]digits[.digits] (digits on either side of the point). A sign or point without a
  // digit, or a value beyond max_magnitude, is bad; the bytes are consumed either way.
  Number read_number(double& value);

  // Reads numbers separated by blanks and commas until something else; false when one of them
  // was bad (the rest of the list is still consumed).
  bool read_numbers(std::vector<double>& values);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_letter(char c);
char upper(char c);

}  // namespace quillet::viewer
