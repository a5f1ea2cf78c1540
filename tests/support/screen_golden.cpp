// Screens as golden texts.
#include "tests/support/screen_golden.h"

#include "platform/pc_charset.h"
#include "tests/support/golden.h"

namespace quillet::golden {
namespace {

// Turns a text screen into lines that can be compared as a golden file. screen_text walks the
// cells twice, with rows and columns counted from 1: first for the characters, then for the colour
// runs, with the cursor line between them. screen_matches puts the description on top and leaves
// comparing or rewriting to matches_file.
std::string colour_of(const platform::Cell& c) {
  return std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.blink ? " blink" : "");
}

bool same_colour(const platform::Cell& a, const platform::Cell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink;
}

// Padding to two places keeps the row bars under the ruler's, which start after three spaces.
std::string two_digits(int n) { return (n < 10 ? " " : "") + std::to_string(n); }

}  // namespace

std::string screen_character(std::uint8_t code) {
  if (code == 0) return "\u2400";
  if (code == 255) return "\u2423";
  return platform::pc_to_utf8(code);
}

std::string screen_text(const platform::TextScreen& screen) {
  using platform::TextScreen;
  // The ruler: the tens of every tenth column, then the units of every column.
  std::string out = "   |";
  for (int col = 1; col <= TextScreen::cols; ++col) {
    // Column 20 gets a 2 here and a 0 in the line below, so the two read downwards as 20.
    out += col % 10 == 0 ? static_cast<char>('0' + col / 10) : ' ';
  }
  out += "|\n   |";
  for (int col = 1; col <= TextScreen::cols; ++col) out += static_cast<char>('0' + col % 10);
  out += "|\n";
  for (int row = 1; row <= TextScreen::rows; ++row) {
    out += two_digits(row) + " |";
    for (int col = 1; col <= TextScreen::cols; ++col)
      out += screen_character(screen.cell(row, col).code);
    out += "|\n";
  }
  out += "cursor: row " + std::to_string(screen.cursor_row()) + ", column " +
         std::to_string(screen.cursor_col()) + (screen.cursor_visible() ? ", shown" : ", hidden") +
         "\n";
  out += "colours (foreground/background; rows not listed are 7/0 throughout):\n";
  // A default Cell has to be 7/0 and steady, as the heading above says of the rows left out.
  const platform::Cell plain{};
  for (int row = 1; row <= TextScreen::rows; ++row) {
    std::string runs;
    bool all_plain = true;
    int from = 1;
    for (int col = 1; col <= TextScreen::cols; ++col) {
      const platform::Cell& c = screen.cell(row, col);
      if (!same_colour(c, plain)) all_plain = false;
      // Testing for the last column first closes the final run and avoids reading a cell beyond
      // the row.
      if (col == TextScreen::cols || !same_colour(c, screen.cell(row, col + 1))) {
        runs += (runs.empty() ? "" : ", ") + std::to_string(from) + "-" + std::to_string(col) +
                " " + colour_of(c);
        from = col + 1;
      }
    }
    // One differing cell lists the whole row, plain runs included, as in "1-10 7/0, 11-12 0/7".
    if (!all_plain) out += two_digits(row) + ": " + runs + "\n";
  }
  return out;
}

::testing::AssertionResult screen_matches(const platform::TextScreen& screen,
                                          std::string_view relative, std::string_view description) {
  return matches_file(in_source_tree(relative),
                      std::string(description) + "\n" + screen_text(screen));
}

}  // namespace quillet::golden
