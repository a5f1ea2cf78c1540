// What the user sees and does while a drawing is plotted, behind one interface: the plotter
// program shows it on the screen, the batch plotter loads every pen at once and has no keys.
#pragma once

#include <optional>
#include <string>

#include "platform/keys.h"
#include "plotter/engine/formats.h"

namespace quillet::plotter {

class PlotConsole {
 public:
  virtual ~PlotConsole() = default;

  // ---- Input, read without waiting ----
  virtual platform::KeyText read_key() = 0;
  virtual std::optional<platform::Touch> read_touch() = 0;
  virtual void update_clock() = 0;
  // The pen wait found nothing: wait until input may be there (the batch loads the pen here).
  virtual void wait_for_input() = 0;

  // ---- What the screen shows ----
  // "LOADING DRAWING FILES" on the message line.
  virtual void show_loading_drawing_files() = 0;
  // The plot control screen with its four keys.
  virtual void show_plot_keys() = 0;
  // Called for every pen, after the message line was blanked; shows nothing of an empty part.
  virtual void show_pen_prompt(const PenPrompt& prompt) = 0;
  // The rest of the plot control screen and the explanation blanked after a pen is selected.
  virtual void clear_pen_explanation() = 0;
  // "(on)  " or "(off) " beside F1; "(slow) " or "(fast) " beside F3.
  virtual void show_automatic_pen_selection(bool on) = 0;
  virtual void show_plot_speed(bool slow) = 0;
  // "PLOTTING IN PROGRESS" on the message line.
  virtual void show_plotting_in_progress() = 0;
  virtual void blank_message_line() = 0;
  // Rows 5 to 19 and the prompt row.
  virtual void blank_work_area() = 0;

  // A speed switched while the plotter line waited (nothing is sent from inside a wait): true
  // once, and the poll of the plot keys sends the speed command of the state now in force.
  virtual bool take_speed_command() { return false; }

  // ---- Progress, for consoles that report it (nothing on the screen) ----
  virtual void page_started(int /*page*/, int /*colour_pass*/) {}
};

// No screen and no keys: every pen is loaded as soon as it is asked for (the pen wait ends with
// a key as if the user had pressed one). The batch plotter, the benchmarks and the fuzz targets
// plot through it, so they send the bytes the plotter program sends for the same choices.
class PensLoadedConsole : public PlotConsole {
 public:
  platform::KeyText read_key() override {
    if (!pen_loaded_) return "";
    pen_loaded_ = false;
    return " ";
  }
  std::optional<platform::Touch> read_touch() override { return std::nullopt; }
  void update_clock() override {}
  void wait_for_input() override { pen_loaded_ = true; }
  void show_loading_drawing_files() override {}
  void show_plot_keys() override {}
  void show_pen_prompt(const PenPrompt&) override {}
  void clear_pen_explanation() override {}
  void show_automatic_pen_selection(bool) override {}
  void show_plot_speed(bool) override {}
  void show_plotting_in_progress() override {}
  void blank_message_line() override {}
  void blank_work_area() override {}

 protected:
  bool pen_loaded_ = false;
};

}  // namespace quillet::plotter
