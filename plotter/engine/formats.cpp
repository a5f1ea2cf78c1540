// The plot formats (menu numbers, codes, titles, extents) and the pen prompts, as tables.
#include "plotter/engine/formats.h"

#include <array>

#include "plotter/engine/plot_state.h"

namespace quillet::plotter {

// Entry 0 of the table only pads it so that the menu number is the index: menu 1 gives code 7 and
// menu 5 gives code 6. The range check guards the lookup, and 0 or 9 comes back unchanged.
std::int16_t format_code_of(std::int16_t format_number) {
  static constexpr std::array<std::int16_t, 8> codes = {0, 7, 1, 2, 3, 6, 4, 5};
  if (format_number >= 1 && format_number <= 7)
    return codes[static_cast<std::size_t>(format_number)];
  return format_number;
}

// Takes the format code, not the menu number. The blanks belong to the text and centre shorter
// titles from a fixed start column.
std::string_view format_title(std::int16_t format_code) {
  switch (format_code) {
    case 1:
      return " ONE SCREEN ROTATED PLOT";
    case 2:
      return "     TWO SCREEN PLOT    ";
    case 3:
      return "    FOUR SCREEN PLOT    ";
    case 4:
      return "     SIX SCREEN PLOT    ";
    case 5:
      return "    EIGHT SCREEN PLOT   ";
    case 6:
      return "FOUR SCREEN ROTATED PLOT";
    case 7:
      return "     ONE SCREEN PLOT     ";
    default:
      return "";
  }
}

// Counts the pages beyond the first, so code 3 started at page 1 runs through page 4. Unknown
// codes plot the starting page alone.
std::int16_t format_page_extent(std::int16_t format_code) {
  switch (format_code) {
    case 2:
      return 1;
    case 3:
    case 6:
      return 3;
    case 4:
      return 6;
    case 5:
      return 7;
    default:
      return 0;
  }
}

PenPrompt pen_prompt(int colour_pass, int plotter_model, int palette, bool automatic) {
  // Models other than 2 and 3 are prompted like model 1.
  const int m = plotter_model == 2 ? 1 : plotter_model == 3 ? 2 : 0;
  PenPrompt p;
  p.colour_pass = colour_pass;
  // Must be tested first, since the branches below would take this value for a first pen or a
  // colour.
  if (colour_pass == single_colour_pass) {
    static constexpr std::array<std::string_view, 3> single = {
        " PLACE A PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY",
        " INSERT A PEN INTO CARROUSEL SLOT #1 THEN PRESS ANY KEY",
        " INSERT A PEN INTO THE PEN HOLDER THEN PRESS ANY KEY"};
    p.title = "SINGLE COLOR HIGH RESOLUTION PLOT";
    p.explanation =
        "     This plot will use a single pen. Once started it will not require any user "
        "intervention until it is finished.";
    p.prompt = single[static_cast<std::size_t>(m)];  // shown even with automatic selection
    return p;
  }
  std::string prompt;
  if (colour_pass <= 0) {
    static constexpr std::array<std::string_view, 3> first = {
        " PLACE A PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY",
        " INSERT A PEN INTO CARROUSEL SLOT #1 THEN PRESS ANY KEY",
        " PLACE A PEN IN THE PEN HOLDER THEN PRESS ANY KEY"};
    p.title = "MULTI-COLOR MEDIUM RESOLUTION PLOT";
    p.explanation =
        "     This plot requires four pens. The first pen will plot the IBM text. If you want "
        "each pen to be selected automatically press F1 - Function key one. Pressing";
    p.explanation_more =
        "any key except those listed above will cause the system to prompt you to load   each "
        "pen by color as needed.";
    prompt = first[static_cast<std::size_t>(m)];
  } else {
    static constexpr std::array<std::array<std::string_view, 3>, 2> names = {
        {{"GREEN", "RED", "BROWN"}, {"CYAN", "MAGENTA", "WHITE"}}};
    // Keeps the table index in range: a pass above 3 is prompted like pass 3.
    const int c = colour_pass > 3 ? 3 : colour_pass;
    // Any palette but 0 uses the second row, so palette 1 in pass 2 asks for MAGENTA.
    const std::string colour(names[palette == 0 ? 0 : 1][static_cast<std::size_t>(c - 1)]);
    if (m == 0) {
      // The holders alternate: the first pen went into the left one, so pass 1 uses the right,
      // pass 2 the left and pass 3 the right again.
      static constexpr std::array<std::string_view, 3> holder = {
          " PEN IN THE RIGHT PEN HOLDER THEN PRESS ANY KEY.",
          " PEN IN THE LEFT PEN HOLDER THEN PRESS ANY KEY. ",
          " PEN IN THE RIGHT PEN HOLDER THEN PRESS ANY KEY."};
      prompt = " PLACE A " + colour + std::string(holder[static_cast<std::size_t>(c - 1)]);
    } else if (m == 1) {
      // Slot 1 already holds the first pen, so each colour sits one slot above its pass: with
      // palette 0, pass 2 asks for RED in slot #3.
      prompt = " INSERT A " + colour + " PEN IN CARROUSEL SLOT #" + std::to_string(c + 1) +
               " THEN PRESS ANY KEY.";
    } else {
      prompt = "PLACE A " + colour + " PEN IN THE PEN HOLDER THEN PRESS ANY KEY.";
    }
  }
  // Automatic selection drops only the prompt. The title and explanation of the first pen are
  // still returned.
  if (!automatic) p.prompt = prompt;
  return p;
}

}  // namespace quillet::plotter
