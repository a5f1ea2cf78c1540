// Circle and arc steps: the circle's start, the walk over the angles and the step tidying.
#pragma once

#include <functional>

namespace quillet::plotter {

// The value of pi the plotter program draws circles with.
inline constexpr float arc_pi = 3.1415f;

// The plot-control poll, run before every arc step. It may throw to end the pass or the
// plot; the arc then sends nothing more.
using PlotPoll = std::function<void()>;

// One arc step in screen terms (x across, y down).
struct ArcStep {
  float x = 0;
  float y = 0;
};

// Tidies an arc step so that neither part is written in exponent notation: both parts are
// divided by the aspect when it is above 1, rounded to 4, 3 or 2 decimals by magnitude, and
// a part whose written form has an exponent is moved down by 0.0001 (from the 100th move on
// by 0.0021) and rounded again until it has none. Damaged values are made writable first: NaN
// becomes 0 and magnitudes beyond 9999999 are clamped to it.
ArcStep tidy_arc_step(float x, float y, float aspect);

// What the circle drawing hands to the plotter's arc: the tidied start offset from the
// centre (screen terms), the angle span, the step length and the aspect.
struct ArcRequest {
  float offset_x = 0;
  float offset_y = 0;
  float arc_start = 0;
  float arc_end = 0;
  float step_length = 0;
  float aspect = 1;
};

// The start of a circle or arc of the given radius: an end angle not above the start angle
// runs from start - 2 pi through angle 0; the start offset sits at the start angle on the
// ellipse (half a step below the axis when the start angle's sine is 0), tidied as a step;
// the step length is radius x pi / 40.
ArcRequest plan_circle(float radius, float start_angle, float end_angle, float aspect);

// An arc never has more steps than this (a full circle has 81); a longer span, which only
// damaged values can give, is cut here.
inline constexpr int max_arc_steps = 1024;

// Walks the angles a from the arc start while a <= arc end + pi/320, in steps of pi/40:
// runs poll, then hands the tidied step (sin a x step length, cos a x aspect x step length)
// to send. Returns the number of steps sent.
int walk_arc(const ArcRequest& request, const PlotPoll& poll,
             const std::function<void(const ArcStep&)>& send);

}  // namespace quillet::plotter
