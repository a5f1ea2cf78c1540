// The plot formats and the pen prompts: one table each, shared by the page loop and the
// format screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::plotter {

// The pen prompt of one colour pass, as the page loop builds it.
struct PenPrompt {
  int colour_pass = 0;
  // Row 5: "SINGLE COLOR HIGH RESOLUTION PLOT" or "MULTI-COLOR MEDIUM RESOLUTION PLOT" for the
  // first pen; "" for later pens.
  std::string title;
  // Row 15, column 10: the explanation of the first pen; "" for later pens. For a colour
  // drawing it is printed in two parts without line ends (explanation, then explanation_more).
  std::string explanation;
  std::string explanation_more;
  // The text after the full-block character on the message line, "" when none is shown.
  std::string prompt;
};

// Menu number 1-7 of the format screen to its format code; any other value stays.
std::int16_t format_code_of(std::int16_t format_number);
// The title the flow prints at row 2, column 27 for a format code ("" for none).
std::string_view format_title(std::int16_t format_code);
// The number of pages after the starting page that a format code plots.
std::int16_t format_page_extent(std::int16_t format_code);
// The pen prompt of a colour pass for a plotter model and palette.
PenPrompt pen_prompt(int colour_pass, int plotter_model, int palette, bool automatic);

}  // namespace quillet::plotter
