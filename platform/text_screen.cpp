// The 80 x 25 cell grid and the old PRINT rules on it.
#include "platform/text_screen.h"

#include <algorithm>

namespace quillet::platform {

namespace {
const Cell blank_cell{};
}  // namespace

TextScreen::TextScreen() { clear(); }

void TextScreen::locate(int row, int col) {
  row_ = std::clamp(row, 1, rows);
  col_ = std::clamp(col, 1, cols);
  past_end_ = false;
  just_wrapped_ = false;
  ++version_;
}

void TextScreen::show_cursor(bool visible) {
  if (visible != cursor_visible_) {
    cursor_visible_ = visible;
    ++version_;
  }
}

void TextScreen::print(std::string_view text, bool line_end) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
  if (line_end) new_line();
  ++version_;
}

void TextScreen::put(std::uint8_t code) {
  just_wrapped_ = false;
  if (past_end_) return;
  Cell& c = cells_[static_cast<std::size_t>((row_ - 1) * cols + (col_ - 1))];
  c.code = code;
  c.fg = static_cast<std::uint8_t>(fg_ & 15);
  c.bg = static_cast<std::uint8_t>(bg_);
  c.blink = fg_ >= 16;
  if (col_ < cols) {
    ++col_;
  } else if (row_ < rows) {
    ++row_;
    col_ = 1;
    just_wrapped_ = true;
  } else {
    // The last cell of the screen: the old screen would scroll here; this one keeps what it
    // shows and drops the rest of the text.
    past_end_ = true;
  }
}

void TextScreen::new_line() {
  // A line that exactly filled its row has already moved the cursor to the next row; its line
  // end does not move it a second time.
  if (just_wrapped_) {
    just_wrapped_ = false;
    return;
  }
  if (past_end_) return;
  if (row_ < rows) {
    ++row_;
    col_ = 1;
  } else {
    // No row below the last one: the cursor waits at its start and further text is dropped
    // until the next locate or clear.
    col_ = 1;
    past_end_ = true;
  }
}

void TextScreen::clear() {
  Cell c;
  c.code = ' ';
  c.fg = static_cast<std::uint8_t>(fg_ & 15);
  c.bg = static_cast<std::uint8_t>(bg_);
  c.blink = false;
  cells_.fill(c);
  row_ = 1;
  col_ = 1;
  past_end_ = false;
  just_wrapped_ = false;
  ++version_;
}

void TextScreen::set_colours(int foreground, int background) {
  set_foreground(foreground);
  // Backgrounds 8-15 show as 0-7 on a text screen whose attribute bit 7 means blink.
  bg_ = std::clamp(background, 0, 15) & 7;
}

void TextScreen::set_foreground(int foreground) { fg_ = std::clamp(foreground, 0, 31); }

const Cell& TextScreen::cell(int row, int col) const {
  if (row < 1 || row > rows || col < 1 || col > cols) return blank_cell;
  return cells_[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
}

std::string TextScreen::row_text(int row) const { return text_at(row, 1, cols); }

std::string TextScreen::text_at(int row, int col, int count) const {
  std::string out;
  if (row < 1 || row > rows || count <= 0 || col > cols) return out;
  int first = std::max(col, 1);
  int last = std::min(col + std::min(count, cols) - 1, cols);  // no overflow: both bounded
  if (last < first) return out;
  out.reserve(static_cast<std::size_t>(last - first + 1));
  for (int c = first; c <= last; ++c) out.push_back(static_cast<char>(cell(row, c).code));
  return out;
}

}  // namespace quillet::platform
