// The HP-GL driver, for plotter models 1 and 2.
#include <algorithm>
#include <string>

#include "common/numbers.h"
#include "plotter/output/drivers.h"
#include "plotter/output/fields.h"

namespace quillet::plotter {
namespace {

// Turns the plotter operations into HP-GL text: the overrides build instruction strings and pass
// them to the inherited send, which ends and writes each one at once. Rotation is settled here, by
// choosing other coordinates, directions and character sizes for a rotated page. Moves made inside
// arc, glyph_label and text_line go round move_to and move_by, so the tracked position does not
// follow them.
constexpr char etx = '\x03';

std::string field(long v) { return integer_field(v); }
std::string real(float v) { return plotter_real_field(v); }

// The lettering direction of a glyph label by quarter turn.
const char* direction(int quarter_turn, bool rotated) {
  // Rotation adds one more counterclockwise quarter turn: turn 0 goes from "DI 0,1" to "DI -1,0",
  // which is also what turn 1 gives unrotated. A turn of 3 and any value out of range share the
  // default.
  switch (quarter_turn) {
    case 0:
      return rotated ? "DI -1,0" : "DI 0,1";
    case 1:
      return rotated ? "DI 0,-1" : "DI -1,0";
    case 2:
      return rotated ? "DI 1,0" : "DI 0,-1";
    default:
      return rotated ? "DI 0,1" : "DI 1,0";
  }
}

// The label set-up of a text line by extent selector, format and drawing kind.
const char* text_setup(const PlotLayout& layout, bool rotated) {
  // Medium lettering is twice as wide as high (2.42 against 1.21), matching text_line_width, which
  // allows half as many characters. Each string ends in LB, so whatever is appended to it is
  // lettered until ETX.
  const bool medium = layout.drawing_kind == 1;
  if (layout.extent_selector == 0) {
    if (rotated) return medium ? "SR 2.24,3.3;DI -1,0;LB" : "SR 1.12,3.3;DI -1,0;LB";
    return medium ? "SR 2.42,3;DI 0,1;LB" : "SR 1.21,3;DI 0,1;LB";
  }
  if (rotated) return medium ? "SR 1.676,3.3;DI -1,0;LB" : "SR .838,3.3;DI -1,0;LB";
  return medium ? "SR 2.32,2.25;DI 0,1;LB" : "SR 1.16,2.25;DI 0,1;LB";
}

class HpglOutput final : public PlotterOutput {
 public:
  HpglOutput(int model, platform::PlotterChannel& channel)
      : PlotterOutput(Dialect::hpgl, &channel), model_(model) {}

  void page_setup() override { send("IN;"); }
  // No semicolon ends the scaling line.
  void scaling(const PageFrame& f) override {
    send("SC 0," + field(f.extents.x) + ",0," + field(f.extents.y));
  }
  void window(const PageFrame& f) override {
    const Window& w = f.window;
    send("IP " + field(w.x1) + "," + field(w.y1) + "," + field(w.x2) + "," + field(w.y2) + ";");
  }
  void speed(bool slow) override { send(slow ? "VS10;" : "VS;"); }
  void select_pen(int pen) override { send("SP " + field(pen) + ";"); }
  void pen_up() override { send("PU;"); }
  void pen_down() override { send("PD;"); }
  void paper(int paper_size) override {
    if (model_ == 1) return;  // the 7470A has one paper size
    send(paper_size == 1 ? "PS 0;" : "PS 4;");
  }
  void finish() override {
    pen_up();
    send("SP;");
  }

  void arc(const PageFrame& f, const ArcRequest& r, const PlotPoll& poll) override {
    pen_up();
    const UserPoint q = map_step(f.rotated, r.offset_x, r.offset_y);
    // Sent through the hook, not move_by, because the tracked position has to stay at the centre.
    send_move_by(q.u, q.v);
    pen_down();
    // The plotter moves by (-step x, -step y) in screen terms, through the step mapping.
    walk_arc(r, poll, [&](const ArcStep& s) {
      // A step of (3, 5) goes out as 3,-5 on a rotated page and as -5,-3 otherwise.
      if (f.rotated) {
        send("PR " + real(s.x) + "," + real(-s.y) + ";");
      } else {
        send("PR " + real(-s.y) + "," + real(-s.x) + ";");
      }
    });
    pen_up();
  }

  void glyph_label(const PageFrame& f, const GlyphLabel& g) override {
    const UserPoint at = map_point(f.rotated, f.extents, g.x, g.y);
    send("PU;PA " + field(at.u) + "," + field(at.v) + ";");
    if (!g.drawn) return;
    // The quotient divides the size: with extent selector 0, unrotated, a quotient of 2 gives
    // width 1 and height 1.65.
    const float q = g.scale_quotient;
    float w = 2.0f / q;
    float h = (f.rotated ? 4.0f : 3.3f) / q;
    if (f.layout.extent_selector != 0) {
      w = (f.rotated ? 1.5f : 2.0f) / q;
      h = (f.rotated ? 4.0f : 2.48f) / q;
    }
    // No comma is needed, since each real field brings its own leading sign or blank and a
    // trailing blank.
    send("SR" + real(w) + real(h));
    const char character = plotter_text(std::string_view(&g.character, 1))[0];
    send(std::string(direction(g.quarter_turn, f.rotated)) + "LB" + character + etx);
  }

  void text_line(const PageFrame& f, int row, std::string_view text) override {
    // Rows are 8 units apart: row 1 has its baseline at 7, row 24 at 191.
    const long baseline = 8L * row - 1;
    if (f.rotated) {
      send("PUPA" + field(f.extents.x) + field(baseline));
    } else {
      send("PUPA" + field(baseline) + field(0));
    }
    const std::size_t width = static_cast<std::size_t>(text_line_width(f.layout));
    // The text is cut before its control characters are blanked, which keeps its length. An ETX
    // inside the text is blanked too, so the one appended here is what ends the label.
    send(text_setup(f.layout, f.rotated) + plotter_text(text.substr(0, width)) + etx);
  }

 private:
  void send_move_to(std::int16_t x, std::int16_t y) override {
    send("PA " + field(x) + "," + field(y) + ";");
  }
  void send_move_by(std::int16_t dx, std::int16_t dy) override {
    send("PR " + field(dx) + "," + field(dy) + ";");
  }

  int model_;
};

}  // namespace

std::unique_ptr<PlotterOutput> make_hpgl_output(int model, platform::PlotterChannel& channel) {
  return std::make_unique<HpglOutput>(model, channel);
}

}  // namespace quillet::plotter
