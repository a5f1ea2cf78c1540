// The pen mechanics both dialect readers share: position, pen, clipping, line types, fills,
// lettering, skips.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "viewer/plot.h"

namespace quillet::viewer {

// How a run of lettering is drawn; sizes in plotter units.
struct LetteringStyle {
  Point run{1, 0};  // unit vector along the baseline
  double height = 0;
  double width = 0;
  double advance = 0;
  double slant = 0;  // tangent of the lean of upright strokes
};

enum class FillKind { solid, hatch, cross_hatch };

struct FillStyle {
  FillKind kind = FillKind::solid;
  double spacing = 100;  // between hatch lines, plotter units
  double angle = 0;      // of the hatch lines, degrees counterclockwise from x
};

class PlotBuilder {
 public:
  // Positions further out than this are held at it: far beyond any sheet, so nothing visible
  // changes, and every number stays finite.
  static constexpr double position_bound = 1e7;
  static constexpr std::size_t max_notes = 20;
  // The picture holds at most this many points (strokes and fill outlines together); what a
  // stream draws beyond them is left out and said in the notes.
  static constexpr std::size_t max_points = 2'000'000;
  // A label longer than this (a plotter's label buffer holds a few hundred characters) has
  // only its first characters drawn and kept as its title; the pen still moves past all of it.
  static constexpr int max_label_characters = 4096;
  // Labels drawn in one picture, far above any real plot: later lettering is left out.
  static constexpr std::size_t max_labels = 100'000;
  // Patterns and hatch lines are never finer than this (plotter units: 0.1 mm, a third of the
  // pen's width).
  static constexpr double min_pattern = 4;

  PlotBuilder(Dialect dialect, int first_pen, std::size_t point_bound = max_points);

  void set_paper(Paper paper);
  Paper paper() const { return plot_.paper; }
  const SheetLayout& layout() const { return plot_.layout; }

  // Pen 0 puts the pen away: nothing is drawn until another pen is chosen.
  void select_pen(int pen);
  int pen() const { return pen_; }

  void pen_up();
  void pen_down();
  bool is_down() const { return down_; }
  // Puts the pen back where a figure started, up or down, without marking the paper.
  void restore(Point position, bool down);

  // The input window: marks outside it are clipped (as well as outside the reach). nullopt: the
  // whole reach.
  void set_window(std::optional<Rect> window);

  // The line type: nullopt solid; 0 a dot at the end of every line; 1 to 6 the plotter's
  // patterns, each pattern_length plotter units long. The unused part of a pattern carries on
  // into the next line.
  void set_line_type(std::optional<int> type, double pattern_length);

  // Moves the pen to target (plotter units), drawing a line when the pen is down.
  void move_to(Point target);
  // Moves the pen without drawing (the lettering's own carriage movement).
  void jump_to(Point target);
  Point position() const { return position_; }

  // Fills the area of rings (even-odd rule) in the current pen; the pen does not move.
  void fill(const std::vector<std::vector<Point>>& rings, const FillStyle& style);

  // Letters raw (bytes of the stream) at the pen position in the stroke font and moves the pen
  // past the last character. Control characters and invalid UTF-8 are dropped from the text.
  void letter(std::string_view raw, const LetteringStyle& style);

  // Something at byte offset could not be taken: counted, and described in the first notes.
  void skip(std::size_t offset, std::string_view what);
  // A command taken that changes nothing drawn here: counted, and named in the first notes.
  void read_only(std::size_t offset, std::string_view what);
  // A remark that is not a skip (e.g. drawing with no pen in the holder); kept in the notes.
  void note(std::string_view what);

  Plot finish() &&;

 private:
  void put_pen_on_paper();
  Rect clip_rect() const;
  bool room(std::size_t points);
  // Adds the (already clipped) line a-b, continuing the open stroke when it ends at a.
  void add_line(Point a, Point b);
  void add_dot(Point p);
  void solid_line(Point a, Point b);
  void dashed_line(Point a, Point b);
  void hatch(const std::vector<std::vector<Point>>& rings, double spacing, double angle);

  Plot plot_;
  int pen_;
  bool down_ = false;
  bool labels_full_ = false;
  bool stroke_open_ = false;  // the last stroke ends at the pen position and may grow
  bool warned_no_pen_ = false;
  Point position_;
  std::optional<Rect> window_;
  std::optional<int> line_type_;
  std::vector<double> pattern_;  // pen down, pen up, ... lengths in plotter units
  double pattern_length_ = 0;
  double phase_ = 0;  // how far into the pattern the next line starts
  std::size_t points_ = 0;
  std::size_t point_bound_;
};

}  // namespace quillet::viewer
