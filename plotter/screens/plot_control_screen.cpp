// The plot control screen, the pen prompts and the plot's messages.
#include "plotter/screens/plot_control_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/frame.h"

namespace quillet::plotter {

namespace {

// Draws the plot control screen and its messages, answers the plot's polls for keys and touches,
// and keeps a progress line in the window title. Progress runs through shared counters:
// plot_started resets them, page_started sets the page and pass and estimates the bytes again, and
// bytes_sent adds what has gone out. The last two lead to show_title, which builds the whole text
// afresh; both do nothing before plot_started or after plot_ended.
void print_at(platform::TextScreen& screen, int row, int col, std::string_view text,
              bool line_end = false) {
  screen.locate(row, col);
  screen.print(text, line_end);
}

std::string block(std::string_view text) { return std::string(1, full_block) + std::string(text); }

}  // namespace

platform::KeyText plot_key_of_touch(const platform::Touch& touch) {
  // Only the row counts, not the column. Rows 8 to 14 must match the rows show_plot_keys prints
  // on, and a touch on any other row gives the empty text.
  switch (touch.row) {
    case 8:
      return platform::key::f1;
    case 10:
      return platform::key::f2;
    case 12:
      return platform::key::f3;
    case 14:
      return platform::key::esc;
    case 22:
    case 23:
    case 24:
      return " ";
    default:
      return "";
  }
}

void blank_work_area(Framework& fw) {
  auto& screen = fw.screen();
  for (int row = 5; row <= 19; ++row) blank_run(screen, row, 1, platform::TextScreen::cols);
  blank_run(screen, 22, 3, 77);
}

platform::KeyText PlotControlScreen::read_key() {
  // Every poll of a plot passes here, so the clock runs while the plotter draws.
  quillet::update_clock(fw_);
  // Held keys go out first, oldest first, before the keyboard is asked for a new one.
  if (!held_.empty()) {
    platform::KeyText key = held_.front();
    held_.pop_front();
    return key;
  }
  return fw_.host().keyboard.read_key();
}

std::optional<platform::Touch> PlotControlScreen::read_touch() { return fw_.host().pen.poll(); }

void PlotControlScreen::update_clock() { quillet::update_clock(fw_); }

void PlotControlScreen::wait_for_input() { fw_.host().wait.idle(); }

void PlotControlScreen::show_loading_drawing_files() {
  quillet::blank_message_line(fw_);
  print_at(fw_.screen(), 24, 13, "LOADING DRAWING FILES");
}

void PlotControlScreen::show_plot_keys() {
  auto& screen = fw_.screen();
  // Both states are padded to six characters, so the block stays at column 10 and a later switch
  // overwrites the old word completely. The speed words below do the same with seven characters
  // from column 3.
  print_at(screen, 8, 4,
           std::string(state_.automatic_pen_selection ? "(on)  " : "(off) ") +
               block(" F1  - FUNCTION KEY ONE - AUTOMATIC PEN SELECTION"));
  print_at(screen, 10, 10, block(" F2  - FUNCTION KEY TWO - SKIP TO NEXT COLOR"));
  print_at(screen, 12, 3,
           std::string(state_.slow_speed ? "(slow) " : "(fast) ") + block(" F3  - SET PLOT SPEED"));
  print_at(screen, 14, 10, block(" Esc - CANCEL PLOT AND RETURN TO THE DRAWING SELECTION SCREEN"));
}

void PlotControlScreen::show_pen_prompt(const PenPrompt& prompt) {
  auto& screen = fw_.screen();
  // An empty part is skipped, which leaves what the screen already shows in its place.
  if (!prompt.title.empty()) print_at(screen, 5, 23, prompt.title, true);
  if (!prompt.explanation.empty()) {
    print_at(screen, 15, 10, prompt.explanation);
    // The second part follows the first at the cursor and wraps over the next rows.
    screen.print(prompt.explanation_more);
  }
  if (!prompt.prompt.empty()) print_at(screen, 24, 13, block(prompt.prompt));
}

// On 80 columns the 400 blanks are 71 cells of row 14, 320 of rows 15 to 18 and 9 of row 19.
void PlotControlScreen::clear_pen_explanation() {
  // From row 14, column 10 over rows 15 to 18 to row 19, column 9.
  print_at(fw_.screen(), 14, 10, std::string(400, ' '), true);
}

void PlotControlScreen::show_automatic_pen_selection(bool on) {
  print_at(fw_.screen(), 8, 4, on ? "(on)  " : "(off) ", true);
}

void PlotControlScreen::show_plot_speed(bool slow) {
  print_at(fw_.screen(), 12, 3, slow ? "(slow) " : "(fast) ", true);
}

void PlotControlScreen::show_plotting_in_progress() {
  // The 20 letters and 45 blanks cover columns 13 to 77, wiping a longer prompt left on the row.
  print_at(fw_.screen(), 24, 13, "PLOTTING IN PROGRESS" + std::string(45, ' '));
}

void PlotControlScreen::blank_message_line() { quillet::blank_message_line(fw_); }

void PlotControlScreen::blank_work_area() { plotter::blank_work_area(fw_); }

void PlotControlScreen::plot_started(const std::string& drawing_name, int starting_page,
                                     int last_page, std::int64_t total,
                                     const std::int64_t (&pass_starts)[5]) {
  plotting_ = true;
  drawing_ = drawing_name;
  while (!drawing_.empty() && drawing_.back() == ' ') drawing_.pop_back();
  starting_page_ = starting_page;
  last_page_ = last_page;
  page_ = starting_page;
  // No real pass is -1, so the first page_started counts as a change of pass.
  pass_ = -1;
  total_ = total;
  std::copy(std::begin(pass_starts), std::end(pass_starts), std::begin(pass_starts_));
  sent_ = 0;
  expected_ = total;
  shown_percent_ = -1;
}

void PlotControlScreen::page_started(int page, int colour_pass) {
  if (!plotting_) return;
  // Bytes of an abandoned pass are never sent, so the first total would be too high. With a total
  // of 1000, a pass starting at 600 and 250 sent so far, 400 are left and 650 are expected. The
  // range test also keeps the index inside the five pass starts.
  if (colour_pass != pass_ && colour_pass >= 0 && colour_pass <= 4 && total_ > 0) {
    // A colour pass starts (after the one before it, or after F2 abandoned it): what is left
    // is this pass and the ones after it.
    expected_ = sent_ + std::max<std::int64_t>(0, total_ - pass_starts_[colour_pass]);
  }
  page_ = page;
  pass_ = colour_pass;
  show_title();
}

void PlotControlScreen::bytes_sent(std::size_t count) {
  if (!plotting_) return;
  sent_ += static_cast<std::int64_t>(count);
  // This also keeps the division below from dividing by zero.
  if (expected_ <= 0) return;
  const int percent = static_cast<int>(std::min<std::int64_t>(100, sent_ * 100 / expected_));
  // The title is rebuilt only when the whole percentage changes, not for every write.
  if (percent != shown_percent_) show_title();
}

void PlotControlScreen::plot_ended() {
  plotting_ = false;
  // Only a title this program set is put back to its name.
  if (fw_.host().title == nullptr || title_.empty() || title_ == "QUILPEN") return;
  title_ = "QUILPEN";
  fw_.host().title->set_title(title_);
}

void PlotControlScreen::show_title() {
  if (fw_.host().title == nullptr) return;
  // Pages are counted from the starting page: in a plot of pages 3 to 6, page 4 is shown as 2 of
  // 4.
  const int pages = std::max(1, last_page_ - starting_page_ + 1);
  const int page = std::clamp(page_ - starting_page_ + 1, 1, pages);
  const bool single = pass_ == single_colour_pass;
  std::string text =
      "QUILPEN - " + drawing_ + ": page " + std::to_string(page) + " of " + std::to_string(pages);
  // Passes count from 0, so pass 2 reads "pen 3 of 4", while the single colour pass reads "pen 1
  // of 1".
  if (pass_ >= 0) {
    text += ", pen " + std::to_string(single ? 1 : pass_ + 1) + " of " + (single ? "1" : "4");
  }
  if (expected_ > 0) {
    const std::int64_t percent = std::min<std::int64_t>(100, sent_ * 100 / expected_);
    shown_percent_ = static_cast<int>(percent);
    // The line carries 240 characters a second.
    const std::int64_t seconds_left = std::max<std::int64_t>(0, expected_ - sent_) / 240;
    // Minutes are rounded to the nearest: 24000 bytes left are 100 seconds, and 130 / 60 gives 2.
    // Below 60 seconds the words take over, so "about 0 min" cannot appear.
    text += ", " + std::to_string(percent) + " % sent, ";
    text += seconds_left < 60 ? std::string("less than a minute left")
                              : "about " + std::to_string((seconds_left + 30) / 60) + " min left";
  }
  // An unchanged text is not handed to the window again.
  if (text == title_) return;
  title_ = text;
  fw_.host().title->set_title(title_);
}

}  // namespace quillet::plotter
