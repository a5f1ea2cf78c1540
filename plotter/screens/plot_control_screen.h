// The plot control screen: what the plot engine shows and reads while the plotter program
// plots, drawn through the framework (the four plot keys, the pen prompts, the message line).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "common/framework.h"
#include "plotter/engine/plot_console.h"
#include "plotter/engine/plot_state.h"

namespace quillet::plotter {

// The plot key a light-pen touch on the plot control screen stands for: row 8 F1, row 10 F2,
// row 12 F3, row 14 Esc, rows 22-24 an ordinary key; "" for other rows.
platform::KeyText plot_key_of_touch(const platform::Touch& touch);

class PlotControlScreen : public PlotConsole {
 public:
  // The state gives the indicators their real values when the screen is drawn again.
  PlotControlScreen(Framework& fw, const PlotState& state) : fw_(fw), state_(state) {}

  // Keys and touches are read without waiting; the clock keeps running between them. Keys held
  // by a wait of the plotter line come first.
  platform::KeyText read_key() override;
  std::optional<platform::Touch> read_touch() override;
  void update_clock() override;
  void wait_for_input() override;

  void show_loading_drawing_files() override;
  // The four keys at rows 8-14, their blocks in column 10, beside F1 and F3 the state now in
  // force ("(off) " and "(fast) " for every new plot).
  void show_plot_keys() override;
  void show_pen_prompt(const PenPrompt& prompt) override;
  void clear_pen_explanation() override;
  void show_automatic_pen_selection(bool on) override;
  void show_plot_speed(bool slow) override;
  void show_plotting_in_progress() override;
  void blank_message_line() override;
  void blank_work_area() override;
  void page_started(int page, int colour_pass) override;

  // ---- Keys read while the plotter line waited, for the next poll of the plot keys ----
  void hold_key(const platform::KeyText& key) { held_.push_back(key); }
  void forget_held_keys() {
    held_.clear();
    speed_command_due_ = false;
  }
  // F3 in a wait of the line switched the speed: its command goes out at the next poll.
  void speed_switched() { speed_command_due_ = true; }
  bool take_speed_command() override {
    const bool due = speed_command_due_;
    speed_command_due_ = false;
    return due;
  }

  // ---- Progress in the terminal's title ----
  // A new plot: the drawing, its pages, and the stream's total from a dry run (0: unknown), with
  // the bytes sent before each colour pass starts (index = colour pass 0-4).
  void plot_started(const std::string& drawing_name, int starting_page, int last_page,
                    std::int64_t total, const std::int64_t (&pass_starts)[5]);
  // Bytes written to the plotter (the counting channel calls it for every line).
  void bytes_sent(std::size_t count);
  // The plot ended or was left: the title says the program's name alone.
  void plot_ended();
  // The title as it reads now ("" when no title is kept).
  const std::string& title() const { return title_; }

 private:
  void show_title();

  Framework& fw_;
  const PlotState& state_;
  std::deque<platform::KeyText> held_;
  bool speed_command_due_ = false;

  bool plotting_ = false;
  std::string drawing_;
  int starting_page_ = 1;
  int last_page_ = 1;
  int page_ = 0;
  int pass_ = -1;
  std::int64_t total_ = 0;  // bytes the whole plot sends, 0 when unknown
  std::int64_t pass_starts_[5] = {};
  std::int64_t sent_ = 0;      // bytes sent since the plot started
  std::int64_t expected_ = 0;  // bytes the plot is expected to send now (F2 lowers it)
  int shown_percent_ = -1;
  std::string title_;
};

// Rows 5 to 19 entirely and row 22 from column 3 for 77 columns.
void blank_work_area(Framework& fw);

}  // namespace quillet::plotter
