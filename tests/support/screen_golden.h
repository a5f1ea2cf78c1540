// Screens as golden texts: the 25 rows as they read, the cursor, and the runs of colour and
// blinking, so that a changed screen shows as a diff a reviewer can read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_screen.h"

namespace quillet::golden {

// The screen as text, in three parts:
// - a column ruler, then the 25 rows between bars, numbered, each cell as the character its PC
//   code looks like (code 0 as U+2400 "␀" and code 255 as U+2423 "␣", so every code reads
//   differently);
// - the cursor: its row and column, shown or hidden;
// - the colour runs: for each row that is not all white on black and steady, its runs of cells
//   alike as "from-to foreground/background", with " blink" for blinking cells.
std::string screen_text(const platform::TextScreen& screen);
// How one cell's PC code reads in screen_text.
std::string screen_character(std::uint8_t code);

// Compares the screen with the golden file at `relative` (below the source tree), whose first
// line is `description`: a readable diff when they differ, rewritten with UPDATE_GOLDEN=1.
::testing::AssertionResult screen_matches(const platform::TextScreen& screen,
                                          std::string_view relative, std::string_view description);

}  // namespace quillet::golden
