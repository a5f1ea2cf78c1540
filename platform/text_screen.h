// The 80 x 25 text screen of the old machine as a grid of cells; the terminal backend shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::platform {

// One character cell: a PC character code (0-255), foreground 0-15, background 0-7, blink.
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The screen the programs draw on. Rows and columns count from 1. Text written with print
// follows the old PRINT rules: it wraps at column 80 onto the next row, a line end moves the
// cursor to column 1 of the next row, and nothing ever scrolls: what would go past the last
// cell of row 25 is dropped and the cursor stays on row 25. A line end right after a text that
// filled its row to column 80 does not move the cursor again (the old screen did the same).
// A line end on row 25 leaves the cursor at its column 1 and drops further text until the next
// locate or clear.
class TextScreen {
 public:
  static constexpr int rows = 25;
  static constexpr int cols = 80;

  TextScreen();

  // Moves the cursor; rows and columns outside the screen are clamped into it.
  void locate(int row, int col);
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  void show_cursor(bool visible);
  bool cursor_visible() const { return cursor_visible_; }

  // Prints PC character codes at the cursor with the current colours.
  void print(std::string_view text, bool line_end = false);
  // Fills the whole screen with blanks in the current colours (not blinking); cursor to row 1,
  // column 1.
  void clear();

  // Colour numbers as the old screen knew them: a foreground of 16 or more blinks (23 is white,
  // blinking); the background is 0-7. Foregrounds are clamped to 0-31, backgrounds 8-15 show
  // as 0-7. foreground() gives the number as set (23), a cell its colour (7) and blink.
  void set_colours(int foreground, int background);
  void set_foreground(int foreground);
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  // The border colour is kept for completeness; the terminal has no border to paint.
  void set_border(int border) { border_ = border; }
  int border() const { return border_; }

  // A cell outside the screen reads as a blank.
  const Cell& cell(int row, int col) const;
  // The row's character codes as bytes (80 of them), for tests and goldens.
  std::string row_text(int row) const;
  // The row's characters from column `col`, `count` of them (cut to the screen).
  std::string text_at(int row, int col, int count) const;

  // Raised on every change of a cell, the cursor or its visibility; the backend redraws when it
  // differs from what it showed last.
  std::uint64_t version() const { return version_; }

 private:
  void put(std::uint8_t code);
  void new_line();
  std::array<Cell, rows * cols> cells_{};
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0, border_ = 0;
  bool cursor_visible_ = false;
  bool past_end_ = false;      // the last cell was written (or a line end on row 25): drop text
  bool just_wrapped_ = false;  // the last character filled column 80 and moved to the next row
  std::uint64_t version_ = 0;
};

}  // namespace quillet::platform
