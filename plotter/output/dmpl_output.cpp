// The DM/PL driver, for plotter model 3.
#include <string>

#include "common/numbers.h"
#include "plotter/output/drivers.h"
#include "plotter/output/fields.h"

namespace quillet::plotter {
namespace {

std::string field(long v) { return integer_field(v); }
std::string real(float v) { return plotter_real_field(v); }

// DM/PL moves are whole plotter steps, so an arc is drawn in a window with 50 times the user
// units across the same page rectangle.
constexpr float magnification = 50.0f;

std::string corners(const Window& w) {
  return field(w.x1) + "," + field(w.y1) + "," + field(w.x2) + "," + field(w.y2) + " ";
}

// Window, point and user range of a DM/PL text line, in binary32 evaluated left to right.
struct TextPlacement {
  float a, b, c, d;
  std::int16_t x, y;
};

TextPlacement text_placement(const PageFrame& f, int row) {
  const float k = f.layout.drawing_kind == 1 ? 2.0f : 1.0f;
  const PaperRect paper = paper_rectangle(Dialect::dmpl, f.layout.paper_size);
  const int xl = integer_value(paper.x_low);
  int xh = integer_value(paper.x_high);
  const int yl = integer_value(paper.y_low);
  int yh = integer_value(paper.y_high);
  const float baseline = static_cast<float>(8L * row - 1);
  float px = static_cast<float>(f.extents.x);
  float py = baseline;
  if (!f.rotated) {
    px = baseline;
    py = 0.0f;
    yh = integer_value(static_cast<float>(yl) + static_cast<float>(yh - yl) * 1.38462f);
  }
  if (f.layout.extent_selector == 0) {
    if (f.rotated) {
      xh = integer_value(static_cast<float>(xl) + static_cast<float>(xh - xl) * 0.75f);
    } else {
      yh = integer_value(static_cast<float>(yl) + static_cast<float>(yh - yl) * 0.75f);
    }
  }
  TextPlacement t{};
  t.a = static_cast<float>(xl) / k;
  t.b = static_cast<float>(yl) / k;
  t.c = static_cast<float>(xh) / k;
  t.d = static_cast<float>(yh) / k;
  const float dx = static_cast<float>(xh - xl) * px / static_cast<float>(f.extents.x);
  const float dy = static_cast<float>(yh - yl) * py / static_cast<float>(f.extents.y);
  // The text window's user range is the paper rectangle divided by k, so the point is divided
  // by k too: a medium-resolution line then starts at its row, as it does on an HP-GL plotter,
  // instead of twice as far from the window's corner (off the paper from about row 13 on, and
  // off the plotter for every row in a rotated format).
  t.x = integer_value((static_cast<float>(xl) + dx) / k);
  t.y = integer_value((static_cast<float>(yl) + dy) / k);
  return t;
}

class DmplOutput final : public PlotterOutput {
 public:
  explicit DmplOutput(platform::PlotterChannel& channel) : PlotterOutput(Dialect::dmpl, &channel) {
    send(";:EC1 ET0D ");
  }

  void page_setup() override { send("@ ;: "); }
  void scaling(const PageFrame&) override {}  // the window command carries the extents
  void window(const PageFrame& f) override {
    send("W 0,0," + field(f.extents.x) + "," + field(f.extents.y) + "," + corners(f.window));
  }
  void speed(bool slow) override { send(slow ? "V1 " : "V3 "); }
  void select_pen(int pen) override { send("P " + field(pen) + " "); }
  void pen_up() override { send("U "); }
  void pen_down() override { send("D "); }
  void paper(int paper_size) override { send(paper_size == 1 ? "EF " : "EH "); }
  void finish() override {
    pen_up();
    send("@ ");
  }

  void arc(const PageFrame& f, const ArcRequest& r, const PlotPoll& poll) override {
    const float m = magnification;
    pen_up();
    const PlotterPosition p = position();
    send("W 0,0," + real(static_cast<float>(f.extents.x) * m) + "," +
         real(static_cast<float>(f.extents.y) * m) + "," + corners(f.window));
    send("A " + real(static_cast<float>(p.x) * m) + "," + real(static_cast<float>(p.y) * m) + " ");
    const UserPoint q = map_step(f.rotated, r.offset_x, r.offset_y);
    send("R " + real(static_cast<float>(q.u) * m) + "," + real(static_cast<float>(q.v) * m) + " ");
    pen_down();
    walk_arc(r, poll, [&](const ArcStep& s) {
      const long ix = integer_value32(s.x * m);
      const long iy = integer_value32(s.y * m);
      if (f.rotated) {
        send("R " + field(ix) + "," + field(-iy) + " ");
      } else {
        send("R " + field(-iy) + "," + field(-ix) + " ");
      }
    });
    pen_up();
    window(f);
  }

  void glyph_label(const PageFrame&, const GlyphLabel&) override {}  // glyphs are strokes

  void text_line(const PageFrame& f, int row, std::string_view text) override {
    const TextPlacement t = text_placement(f, row);
    send("W " + real(t.a) + "," + real(t.b) + "," + real(t.c) + "," + real(t.d) + "," +
         corners(f.window));
    send("A " + field(t.x) + "," + field(t.y) + " ");
    const bool b_paper = f.layout.paper_size == 1;
    const std::string size = "S(S" + field(b_paper ? 46 : 33) + ",W" + field(b_paper ? 26 : 19);
    const std::size_t width = static_cast<std::size_t>(text_line_width(f.layout));
    send(size + (f.rotated ? ",X-1,Y0)" : ",X0,Y1)") + plotter_text(text.substr(0, width)));
    window(f);
  }

 private:
  void send_move_to(std::int16_t x, std::int16_t y) override {
    send("A " + field(x) + "," + field(y) + " ");
  }
  void send_move_by(std::int16_t dx, std::int16_t dy) override {
    send("R " + field(dx) + "," + field(dy) + " ");
  }
};

}  // namespace

std::unique_ptr<PlotterOutput> make_dmpl_output(platform::PlotterChannel& channel) {
  return std::make_unique<DmplOutput>(channel);
}

}  // namespace quillet::plotter
