// Circle and arc steps: the circle's start, the walk over the angles and the step tidying.
#include "plotter/output/arc.h"

#include <cmath>

#include "common/numbers.h"

namespace quillet::plotter {
namespace {

// Sine and cosine of a binary32 angle, taken in double precision and rounded to binary32.
float sin32(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float cos32(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

// The largest magnitude a real field writes without an exponent (seven digits).
constexpr float largest_plain = 9999999.0f;

// 4 decimals below 3.2767, 3 below 32.767, else 2. The 32-bit integer value keeps large
// steps of a scaled circle whole instead of clamping them to the 16-bit range.
float round_step_value(float v) {
  if (v > -3.2768f && v < 3.2767f) {
    return static_cast<float>(integer_value32(v * 10000.0f)) / 10000.0f;
  }
  if (v > -32.768f && v < 32.767f) {
    return static_cast<float>(integer_value32(v * 1000.0f)) / 1000.0f;
  }
  return static_cast<float>(integer_value32(v * 100.0f)) / 100.0f;
}

// Within +-9999999 only magnitudes below .01 print with an exponent. Every move takes at least
// .0001 off and the rounding to four decimals never gives it back, so the value falls until it
// is 0 or lies at or just below -.01 (down to -.012): at most 104 moves. A value below .00005
// passes 0 on its first move, so it too ends near -.01.
float tidy_value(float v) {
  if (std::isnan(v)) v = 0.0f;
  if (v > largest_plain) v = largest_plain;
  if (v < -largest_plain) v = -largest_plain;
  int count = 0;
  for (;;) {
    const bool had_exponent = has_exponent(v);
    if (had_exponent) {
      ++count;
      v -= count < 100 ? 0.0001f : 0.0021f;
    }
    v = round_step_value(v);
    if (!had_exponent) return v;
  }
}

}  // namespace

ArcStep tidy_arc_step(float x, float y, float aspect) {
  if (aspect > 1.0f) {
    y = y / aspect;
    x = x / aspect;
  }
  return {tidy_value(x), tidy_value(y)};
}

ArcRequest plan_circle(float radius, float start_angle, float end_angle, float aspect) {
  ArcRequest r;
  r.aspect = aspect;
  if (end_angle > start_angle) {
    r.arc_start = start_angle;
  } else {
    r.arc_start = start_angle - 2.0f * arc_pi;
  }
  r.arc_end = end_angle;
  const float s = sin32(r.arc_start);
  const float ox = cos32(r.arc_start) * radius;
  const float oy = s == 0.0f ? radius * aspect * arc_pi / 80.0f : -(s * radius * aspect);
  const ArcStep offset = tidy_arc_step(ox, oy, aspect);
  r.offset_x = offset.x;
  r.offset_y = offset.y;
  r.step_length = radius * arc_pi / 40.0f;
  return r;
}

int walk_arc(const ArcRequest& request, const PlotPoll& poll,
             const std::function<void(const ArcStep&)>& send) {
  const float step = arc_pi / 40.0f;
  const float limit = request.arc_end + arc_pi / 320.0f;
  int steps = 0;
  for (float a = request.arc_start; a <= limit && steps < max_arc_steps; a += step) {
    if (poll) poll();
    const float sx = sin32(a) * request.step_length;
    const float sy = cos32(a) * request.aspect * request.step_length;
    send(tidy_arc_step(sx, sy, request.aspect));
    ++steps;
  }
  return steps;
}

}  // namespace quillet::plotter
