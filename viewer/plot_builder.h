// The pen mechanics both dialect readers share: position, pen, clipping, lettering, skips.
#pragma once

#include <cstddef>
#include <string_view>

#include "viewer/plot.h"

namespace quillet::viewer {

// How a run of lettering is drawn; sizes in plotter units.
struct LetteringStyle {
  Point run{1, 0};  // unit vector along the baseline
  double height = 0;
  double width = 0;
  double advance = 0;
};

class PlotBuilder {
 public:
  // Positions further out than this are held at it: far beyond any sheet, so nothing visible
  // changes, and every number stays finite.
  static constexpr double position_bound = 1e7;
  static constexpr std::size_t max_notes = 20;

  PlotBuilder(Dialect dialect, int first_pen);

  void set_paper(Paper paper);
  Paper paper() const { return plot_.paper; }
  const SheetLayout& layout() const { return plot_.layout; }

  // Pen 0 puts the pen away: nothing is drawn until another pen is chosen.
  void select_pen(int pen);
  int pen() const { return pen_; }

  void pen_up();
  void pen_down();

  // Moves the pen to target (plotter units), drawing a line when the pen is down.
  void move_to(Point target);
  // Moves the pen without drawing (the lettering's own carriage movement).
  void jump_to(Point target);
  Point position() const { return position_; }

  // Letters raw (bytes of the stream) at the pen position and moves the pen past the last
  // character. Control characters and invalid UTF-8 are dropped from the text.
  void letter(std::string_view raw, const LetteringStyle& style);

  // Something at byte offset could not be taken: counted, and described in the first notes.
  void skip(std::size_t offset, std::string_view what);
  // A remark that is not a skip (e.g. drawing with no pen in the holder); kept in the notes.
  void note(std::string_view what);

  Plot finish() &&;

 private:
  void put_pen_on_paper();

  Plot plot_;
  int pen_;
  bool down_ = false;
  bool stroke_open_ = false;  // the last stroke ends at the pen position and may grow
  bool warned_no_pen_ = false;
  Point position_;
};

}  // namespace quillet::viewer
