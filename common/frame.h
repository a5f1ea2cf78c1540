// The screen frame both programs draw: the clock on row 1, the rule, and the message line.
#pragma once

#include <string>

#include "common/framework.h"
#include "platform/clock.h"

namespace quillet {

// The clock's texts for a moment: "07/04/86", " 1:07" and "PM". Hours run 0-11 AM, 12 PM, then
// 1-11 PM; midnight stays 0 (" 0:15 AM"). The time text is always 5 characters.
struct ClockText {
  std::string date;
  std::string time;
  std::string suffix;
};
ClockText clock_text(const platform::DateTime& at);

// Refreshes the clock: draws time and date only when the minute text changed since the last
// drawing; the cursor (position and visibility) is left as it was.
void update_clock(Framework& fw);
// Forgets the remembered time and updates, so the clock is drawn now.
void force_clock_redraw(Framework& fw);

// The frame: clock, "QUILLET" on row 1, the rule on row 20 and the message label on row 24.
// The menu program's frame ends by showing the pending message.
void draw_frame(Framework& fw);

// Shows the pending message on row 24 from column 13 (blinking unless marked steady) and
// empties it; with no message it just blanks the line. The cursor is left hidden.
void show_message(Framework& fw);

// Blanks 65 columns from column 8 on the rows first, first + step, ... up to last (down to last
// for a negative step). A step of 0 blanks the first row once; rows off the screen are skipped.
void blank_option_rows(Framework& fw, int first, int last, int step);

// Blanks the message line (row 24 from column 13, 67 columns) without touching the pending
// message.
void blank_message_line(Framework& fw);

}  // namespace quillet
