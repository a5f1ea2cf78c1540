// Formats a mix of moves, arcs, labels and text lines through both plotter dialects into a
// channel that only counts, and prints the lines per second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/plotter_channel.h"
#include "plotter/output/plotter_output.h"

namespace {

using namespace quillet::plotter;

// Repeats rounds of page drawing for about a second and a half and divides the lines produced by
// the time taken. Each round draws one page per plotter model, with a fresh layout and output
// object, while a single channel outlives them all and keeps the running totals. Lines are counted
// by their carriage returns, so the way the output splits its writes makes no difference.
class CountingChannel final : public quillet::platform::PlotterChannel {
 public:
  void write(std::string_view bytes) override {
    for (char c : bytes) lines += c == '\r';
    sum += bytes.size();
  }
  void close() override {}
  std::uint64_t lines = 0;
  std::uint64_t sum = 0;
};

// One page's worth of typical drawing: segments of moves, a few circles and arcs, glyph
// labels and text lines.
void draw_page(PlotterOutput& out, const PageFrame& frame, int round) {
  out.page_setup();
  out.scaling(frame);
  out.window(frame);
  out.speed(false);
  for (int segment = 0; segment < 20; ++segment) {
    out.pen_up();
    // Starts run from 0 to 133 across the segments. The twelve steps then add up to -6 in the
    // first direction and 12 * (segment % 5) in the second, 36 for segment 3.
    out.move_to(static_cast<std::int16_t>(segment * 7), static_cast<std::int16_t>(round % 300));
    for (int step = 0; step < 12; ++step) {
      out.pen_down();
      out.move_by(static_cast<std::int16_t>(step - 6), static_cast<std::int16_t>(segment % 5));
    }
  }
  const float radius = static_cast<float>(10 + round % 90);
  out.arc(frame, plan_circle(radius, 0, 6.283f, 0.416667f), [] {});
  out.arc(frame, plan_circle(radius * 0.5f, 1.2f, 0.4f, 1.0f), [] {});
  out.arc(frame, plan_circle(radius * 2.0f, 0.3f, 2.5f, 0.8f), [] {});
  for (int g = 0; g < 8; ++g) {
    out.glyph_label(frame, GlyphLabel{g * 10, 50, static_cast<char>('A' + g), 1.0f, g % 4, true});
  }
  for (int row = 1; row <= 4; ++row) {
    out.text_line(frame, row, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789");
  }
  out.finish();
}

}  // namespace

int main() {
  using clock = std::chrono::steady_clock;
  CountingChannel channel;
  const auto begin = clock::now();
  const auto budget = std::chrono::milliseconds(1500);
  int round = 0;
  // The clock is read only between rounds, so the last one overruns the budget; the rate therefore
  // uses the measured time.
  while (clock::now() - begin < budget) {
    for (int model : {2, 3}) {
      PlotLayout layout;
      // Even rounds use format_four_rotated at positions 0 and 2, odd rounds format_one at
      // positions 1 and 3.
      layout.format_code = round % 2 ? format_one : format_four_rotated;
      layout.extent_selector = static_cast<std::int16_t>(round % 2);
      layout.position_in_row = static_cast<std::int16_t>(round % 4);
      auto out = initialise_plotter(model, channel);
      draw_page(*out, frame_page(layout, out->dialect()), round);
    }
    ++round;
  }
  const double seconds = std::chrono::duration<double>(clock::now() - begin).count();
  const double rate = static_cast<double>(channel.lines) / seconds;
  std::printf("dialect_lines_per_second: %.0f lines/s\n", rate);
  // A run that formatted no bytes at all fails.
  return channel.sum > 0 ? 0 : 1;
}
