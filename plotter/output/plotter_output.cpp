// The plotter operations every part of the plot goes through, whatever the plotter speaks.
#include "plotter/output/plotter_output.h"

#include <algorithm>

#include "plotter/output/drivers.h"

namespace quillet::plotter {
namespace {

// Holds what the dialects share: choosing the driver for a model, ending and writing each line,
// and tracking the pen. move_to and move_by update the position first and then pass the caller's
// values to the driver's hooks. Only the tracked sum is limited: from 32760, a move by 10 is
// tracked as 32767 while 10 is still sent. The sum is formed as an int, so it cannot overflow
// before it is clamped.
std::int16_t saturated_sum(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(std::clamp(a + b, INT16_MIN + 0, INT16_MAX + 0));
}

// A model the program has no dialect for: every operation is silent.
class SilentOutput final : public PlotterOutput {
 public:
  // The null channel is what send tests for. The position is still tracked, because move_to and
  // move_by belong to the base class.
  SilentOutput() : PlotterOutput(Dialect::none, nullptr) {}
  void page_setup() override {}
  void scaling(const PageFrame&) override {}
  void window(const PageFrame&) override {}
  void speed(bool) override {}
  void select_pen(int) override {}
  void pen_up() override {}
  void pen_down() override {}
  void paper(int) override {}
  void finish() override {}
  void arc(const PageFrame&, const ArcRequest&, const PlotPoll&) override {}
  void glyph_label(const PageFrame&, const GlyphLabel&) override {}
  void text_line(const PageFrame&, int, std::string_view) override {}

 private:
  void send_move_to(std::int16_t, std::int16_t) override {}
  void send_move_by(std::int16_t, std::int16_t) override {}
};

}  // namespace

void PlotterOutput::send(std::string line) {
  if (channel_ == nullptr) return;
  line.push_back('\r');
  channel_->write(line);
}

void PlotterOutput::move_to(std::int16_t x, std::int16_t y) {
  position_ = {x, y};
  send_move_to(x, y);
}

void PlotterOutput::move_by(std::int16_t dx, std::int16_t dy) {
  position_ = {saturated_sum(position_.x, dx), saturated_sum(position_.y, dy)};
  send_move_by(dx, dy);
}

std::unique_ptr<PlotterOutput> initialise_plotter(int model, platform::PlotterChannel& channel) {
  switch (dialect_for_model(model)) {
    case Dialect::hpgl:
      return make_hpgl_output(model, channel);
    case Dialect::dmpl:
      return make_dmpl_output(channel);
    case Dialect::none:
      break;
  }
  return std::make_unique<SilentOutput>();
}

int text_line_width(const PlotLayout& layout) {
  const bool framed = layout.extent_selector == 0;
  // Medium halves the count, 60 to 30 framed and 80 to 40 full screen.
  if (layout.drawing_kind == 1) return framed ? 30 : 40;
  return framed ? 60 : 80;
}

}  // namespace quillet::plotter
