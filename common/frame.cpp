// The clock, the frame, the message line and the blanking of option rows.
#include "common/frame.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace quillet {

namespace {

// Draws the fixed parts of the text screen: clock, title, rule and message line, and blanks rows
// of options. The functions share state through the Framework: the last time drawn, the pending
// message and its colour. The clock is repainted only when its text differs from the remembered
// time, so drawing the frame forgets that time first. Showing a message uses it up and puts the
// foreground back to 7.
constexpr int message_row = 24;
constexpr int message_col = 13;
constexpr int message_width = 67;

std::string two_digits(int v) {
  // Values outside 0 to 99 are clamped so that each character stays a digit.
  v = std::clamp(v, 0, 99);
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

ClockText clock_text(const platform::DateTime& at) {
  ClockText out;
  int year = at.year % 100;
  // The remainder takes the sign of the year, so -1 becomes 99 instead of being clamped to 00.
  if (year < 0) year += 100;
  out.date = two_digits(at.month) + "/" + two_digits(at.day) + "/" + two_digits(year);

  int hour = std::clamp(at.hour, 0, 23);
  out.suffix = "AM";
  // 13 becomes 1 PM and 12 stays 12 PM, while hour 0 is shown as 0 AM.
  if (hour > 12) {
    hour -= 12;
    out.suffix = "PM";
  } else if (hour == 12) {
    out.suffix = "PM";
  }
  out.time = std::to_string(hour) + ":" + two_digits(std::clamp(at.minute, 0, 59));
  // "9:05" becomes " 9:05", so the time fills five columns and overwrites a longer one such as
  // "12:59" completely.
  if (out.time.size() < 5) out.time.insert(0, 1, ' ');
  return out;
}

void update_clock(Framework& fw) {
  const ClockText text = clock_text(fw.host().clock.now());
  auto& screen = fw.screen();
  // Printing the clock moves the cursor, so its place is saved here and restored after the
  // repaint.
  const int saved_row = screen.cursor_row();
  const int saved_col = screen.cursor_col();
  if (text.time != fw.remembered_time()) {
    screen.locate(1, 1);
    screen.print(text.time + " " + text.suffix, true);
    screen.locate(1, 70);
    screen.print(text.date, true);
    screen.locate(saved_row, saved_col);
  }
  fw.set_remembered_time(text.time);
}

void force_clock_redraw(Framework& fw) {
  // A formatted time is never empty, so this guarantees a difference and hence a repaint.
  fw.set_remembered_time("");
  update_clock(fw);
}

void draw_frame(Framework& fw) {
  auto& screen = fw.screen();
  force_clock_redraw(fw);
  screen.locate(1, 36);
  screen.print("QUILLET", true);
  screen.locate(20, 1);
  screen.print(std::string(80, '_'), true);
  screen.locate(message_row, 3);
  // The label takes columns 3 to 12, which puts the blanks at message_col, 13, through column 79.
  screen.print("MESSAGE = " + std::string(message_width, ' '));
  if (fw.traits().frame_shows_message) show_message(fw);
}

void show_message(Framework& fw) {
  auto& screen = fw.screen();
  screen.show_cursor(false);
  // The row is blanked first so that a shorter message leaves no remains of a longer one.
  blank_message_line(fw);
  if (fw.message_colour() == 0) fw.set_message_colour(23);
  screen.set_foreground(fw.message_colour());
  screen.locate(message_row, message_col);
  const std::string& text = fw.pending_message();
  screen.print(std::string_view(text).substr(0, message_width));
  screen.set_foreground(7);
  // Clearing comes last because text may still refer to the pending message until it has been
  // printed.
  fw.clear_message();
}

void blank_message_line(Framework& fw) {
  blank_run(fw.screen(), message_row, message_col, message_width);
}

void blank_option_rows(Framework& fw, int first, int last, int step) {
  auto& screen = fw.screen();
  const std::string blanks(65, ' ');
  auto blank = [&](std::int64_t row) {
    if (row < 1 || row > platform::TextScreen::rows) return;
    screen.locate(static_cast<int>(row), 8);
    screen.print(blanks, true);
  };
  // The old loop never ended for a step of 0; here that blanks the first row once.
  if (step == 0) {
    if (first <= last) blank(first);
    return;
  }
  // A 64-bit row cannot overflow when a step is added near the limits of int. Rows 5 to 9 with
  // step 2 blank 5, 7 and 9; a negative step counts down to last.
  for (std::int64_t row = first; step > 0 ? row <= last : row >= last; row += step) {
    // Once past the screen in the direction of the step no later row can be visible, so a far-off
    // last does not prolong the loop.
    if ((step > 0 && row > platform::TextScreen::rows) || (step < 0 && row < 1)) break;
    blank(row);
  }
}

}  // namespace quillet
