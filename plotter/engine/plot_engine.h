// The plot engine: loads page rows, walks pages and colour passes, prompts for pens, and turns
// text lines, drawing strings and glyphs into plotter operations. One engine serves the
// plotter program (on the screen) and the batch plotter (pens loaded at once, no keys).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/keys.h"
#include "platform/plotter_channel.h"
#include "plotter/engine/formats.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_console.h"
#include "plotter/engine/plot_state.h"
#include "plotter/engine/stores.h"
#include "plotter/geometry.h"
#include "plotter/output/plotter_output.h"

namespace quillet::plotter {

// The interpreter's pen state; it lives as long as the engine.
struct PenState {
  std::int16_t x = 0;  // current point, screen pixels
  std::int16_t y = 0;
  char colour_text = '\0';
  // 4 / scale of the last style prefix. Full size until the first prefix is read (a string
  // drawn before any prefix would otherwise divide by zero).
  float scale_quotient = 1;
  std::int16_t quarter_turn = 0;
  bool blank = false;
  int sign = 1;
  char axis = 'X';
  std::int16_t dx = 0;
  std::int16_t dy = 0;
  bool position_only = false;
  bool circle_before = false;
  std::string segment;   // the segment text being interpreted
  std::size_t scan = 1;  // 1-based scan position in the segment text
};

// How a plot's page loop ended, when it was not abandoned by a plot control key (those leave
// by continue_at(Place::start_plot)).
enum class PlotEnd {
  finished,         // every page and pass plotted, finishing commands sent: start_plot next
  page_row_missing  // abandoned on a missing page row file: select_next_drawing next
};

struct PlotOutcome {
  PlotEnd end = PlotEnd::finished;
  // The message for SELECT DRAWING when nothing of the drawing was found; "" otherwise.
  std::string message;
};

class PlotEngine;

// What a plot is set up with: the plotter channel it goes to and the choices of the selection
// screens. The plotter program answers from its screens (SELECT DRAWING, PAGE SELECTION, the
// PLOTTER FORMAT MENU); the batch plotter, its benchmark and fuzz target from fixed choices.
class PlotSetup {
 public:
  virtual ~PlotSetup() = default;
  // Opens the plotter channel; a failure goes to the failure handler.
  virtual std::unique_ptr<platform::PlotterChannel> open_channel() = 0;
  // SELECT DRAWING: the drawing drive and name of the state.
  virtual void select_drawing(PlotState& state) = 0;
  // PAGE SELECTION: the starting page text of the state.
  virtual void select_start_page(PlotState& state) = 0;
  // The PLOTTER FORMAT MENU, after the engine has sent the paper size on its opening: the
  // format number of the state; a paper key sets the format number to 8 or 9 and calls
  // engine.send_paper_size().
  virtual void select_format_and_paper(PlotEngine& engine) = 0;
};

// Fixed answers to the selection screens.
struct PlotChoices {
  std::string drawing_drive = "B:";
  std::string drawing_name;  // 8 characters, blank-filled
  int start_page = 1;        // 1-99
  char paper = 0;            // 'A' or 'B' when the paper key is pressed, 0 when not
  int format_number = 1;     // the format menu option, 1-7
};

class ChosenPlotSetup final : public PlotSetup {
 public:
  using Opener = std::function<std::unique_ptr<platform::PlotterChannel>()>;
  ChosenPlotSetup(PlotChoices choices, Opener open)
      : choices_(std::move(choices)), open_(std::move(open)) {}
  std::unique_ptr<platform::PlotterChannel> open_channel() override { return open_(); }
  void select_drawing(PlotState& state) override;
  void select_start_page(PlotState& state) override;
  void select_format_and_paper(PlotEngine& engine) override;

 private:
  PlotChoices choices_;
  Opener open_;
};

class PlotEngine {
 public:
  PlotEngine(PlotState& state, platform::Drives& drives, PlotConsole& console,
             const GlyphTable& glyphs);
  ~PlotEngine();
  PlotEngine(const PlotEngine&) = delete;
  PlotEngine& operator=(const PlotEngine&) = delete;

  // ---- The flow of one plot, in the order the plotter program runs it ----
  // A whole plot: open_plot, then select_and_plot.
  PlotOutcome run_plot(PlotSetup& setup);
  // The start of a plot: the channel of an earlier plot closed, the drawing-string store
  // emptied, the channel opened and the plotter initialised for the state's model.
  void open_plot(PlotSetup& setup);
  // The selection screens with the port left open, then the plot: new-drawing values, SELECT
  // DRAWING, PAGE SELECTION, the paper size, the format screen, plot_drawing.
  PlotOutcome select_and_plot(PlotSetup& setup);
  // Plotter initialisation alone, for the state's model; the engine owns the channel from now
  // on (an earlier one is closed first).
  void initialise_plotter(std::unique_ptr<platform::PlotterChannel> channel);
  // Closes the channel (the Esc cancel, the end of the program); the plotter output goes with
  // it, so nothing refers to a closed port.
  void close_channel();
  bool channel_open() const { return channel_ != nullptr; }
  // The values SELECT DRAWING sets for each new plot: load needed, nothing plotted yet, no
  // page missing, automatic pen selection and slow speed off.
  void reset_for_new_drawing();
  // The format screen's paper step: a pending paper choice (format number 8 or 9) becomes the
  // paper size, and models 2 and 3 are sent the paper command of the paper size.
  void send_paper_size();
  // From the starting page text and the format number: the format code, the pages, the
  // per-plot values; then the page loop. Esc and F2 leave by ContinueAt(start_plot).
  PlotOutcome plot_drawing();

  // ---- The named steps ----
  // The page loop from its first step, until the plot ends.
  PlotOutcome continue_page_loop();
  void take_next_pen();
  // One key and one touch; F1 and F3 act here, F2 and Esc do not return.
  void poll_plot_keys();
  void start_page();

  // ---- Plotting one page ----
  void plot_page_text_lines();
  void plot_page_strings();
  // Pen up, move to the current point, interpret the text from its start.
  void draw_segment(std::string text);
  // Scans the segment text of the pen state from its scan position.
  void interpret();

  // Empties the drawing-string store (before the plotter channel is opened).
  void empty_drawing_strings();
  // Empties both stores (the Esc cancel).
  void empty_stores();

  PlotState& state() { return state_; }
  DrawingStringStore& strings() { return strings_; }
  TextLineStore& text_lines() { return text_; }
  PenState& pen() { return pen_; }
  const PageFrame& frame() const { return frame_; }
  PlotterOutput* output() { return out_.get(); }

 private:
  void load_page_row();
  void plot_circle_string(const std::string& s, std::size_t z);
  void plot_plain_string(const std::string& s);
  void draw_glyph(int code);
  void read_number(char command);
  void execute(char command, const std::string& number_text);
  void show_pen_prompt();

  PlotState& state_;
  platform::Drives& drives_;
  PlotConsole& console_;
  const GlyphTable& glyphs_;
  // The channel before the output that writes to it, so the output goes first.
  std::unique_ptr<platform::PlotterChannel> channel_;
  std::unique_ptr<PlotterOutput> out_;
  DrawingStringStore strings_;
  TextLineStore text_;
  PenState pen_;
  PageFrame frame_;
  platform::KeyText last_key_;
};

}  // namespace quillet::plotter
