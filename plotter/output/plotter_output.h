// The plotter operations every part of the plot goes through, whatever the plotter speaks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/plotter_channel.h"
#include "plotter/geometry.h"
#include "plotter/output/arc.h"

namespace quillet::plotter {

// The pen position in user units as far as move to and move by have taken it. Both are
// 16-bit; a move by that would leave the range stops at its end.
struct PlotterPosition {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// A glyph marker drawn with the plotter's own lettering: its screen point, the character,
// the scale quotient and quarter-turn angle of its style prefix, and whether the label is
// drawn in this colour pass (the pen travels to the point either way).
struct GlyphLabel {
  int x = 0;
  int y = 0;
  char character = ' ';
  float scale_quotient = 1;
  int quarter_turn = 0;
  bool drawn = true;
};

// Every line the operations write ends with a carriage return and nothing else; nothing is
// buffered. Text from drawings goes through plotter_text, real numbers through
// plotter_real_field, so no control character, exponent, "INF" or "NAN" reaches a plotter.
class PlotterOutput {
 public:
  virtual ~PlotterOutput() = default;
  PlotterOutput(const PlotterOutput&) = delete;
  PlotterOutput& operator=(const PlotterOutput&) = delete;

  Dialect dialect() const { return dialect_; }
  PlotterPosition position() const { return position_; }

  virtual void page_setup() = 0;                     // start of each page
  virtual void scaling(const PageFrame& frame) = 0;  // user extents (HP-GL only)
  virtual void window(const PageFrame& frame) = 0;   // the page's window on the sheet
  virtual void speed(bool slow) = 0;
  virtual void select_pen(int pen) = 0;
  virtual void pen_up() = 0;
  virtual void pen_down() = 0;
  void move_to(std::int16_t x, std::int16_t y);    // sets the tracked position
  void move_by(std::int16_t dx, std::int16_t dy);  // adds to it
  virtual void paper(int paper_size) = 0;          // 0 = A, 1 = B; model 1 takes no paper command
  virtual void finish() = 0;                       // pen up and put away

  // A circle or arc of the circle drawing, pen up at its centre: pen up, the move to the
  // start offset, pen down, one step per angle (poll before each), pen up. The tracked
  // position is left at the centre.
  virtual void arc(const PageFrame& frame, const ArcRequest& request, const PlotPoll& poll) = 0;
  // HP-GL: the pen travels to the label's point, then, when drawn, the size and the label.
  // DM/PL draws glyphs as strokes, so nothing is sent there.
  virtual void glyph_label(const PageFrame& frame, const GlyphLabel& label) = 0;
  // A text line of the page's text (row 1-24) in the plotter's lettering, cut to the width
  // of the drawing's kind and extent selector.
  virtual void text_line(const PageFrame& frame, int row, std::string_view text) = 0;

 protected:
  PlotterOutput(Dialect dialect, platform::PlotterChannel* channel)
      : dialect_(dialect), channel_(channel) {}
  // Writes one line and its carriage return.
  void send(std::string line);
  virtual void send_move_to(std::int16_t x, std::int16_t y) = 0;
  virtual void send_move_by(std::int16_t dx, std::int16_t dy) = 0;

 private:
  Dialect dialect_;
  platform::PlotterChannel* channel_;
  PlotterPosition position_;
};

// Plotter initialisation at the start of every plot: the driver of the model's dialect over
// the channel (which must outlive it); DM/PL is reset at once with ";:EC1 ET0D ". A model
// other than 1, 2 and 3 gets a driver that sends nothing at all.
std::unique_ptr<PlotterOutput> initialise_plotter(int model, platform::PlotterChannel& channel);

// Width of a text line in characters: 30, 40 (medium resolution) or 60, 80 (high), framed or
// full screen.
int text_line_width(const PlotLayout& layout);

}  // namespace quillet::plotter
