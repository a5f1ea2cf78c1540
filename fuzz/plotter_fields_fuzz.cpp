// Fuzz target: the plotter's own number and text fields on any value and any drawing text, and
// the arc steps of circles of any size, aspect and angles; what they give goes to the plotter
// as it is, so no exponent, no infinity, no control character. Input: a binary32 and an int32
// for the real field, then binary32 values x, y, aspect for one arc step and radius, start and
// end angle, aspect for a circle (missing bytes read as 0); all the bytes are also the text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "fuzz/fuzz_support.h"
#include "plotter/output/arc.h"
#include "plotter/output/fields.h"

using namespace quillet;
using quillet::fuzz::check;

namespace {

void check_real_field(float v) {
  const std::string f = plotter::plotter_real_field(v);
  check(f.size() >= 3 && (f.front() == ' ' || f.front() == '-') && f.back() == ' ',
        "a plotter real field is not sign, digits, blank", f);
  check(f.substr(1, f.size() - 2).find_first_not_of("0123456789.") == std::string::npos,
        "a plotter real field holds more than digits and a point", f);
  std::string expected;
  if (std::isnan(v)) {
    expected = real_field(0.0f);
  } else if (!has_exponent(v)) {
    expected = real_field(v);
  } else if (std::fabs(v) < 1.0f) {
    expected = real_field(0.0f);
  } else {
    expected = real_field(v < 0 ? -9999999.0f : 9999999.0f);
  }
  check(f == expected, "a plotter real field is not the nearest value without exponent", f);
}

void check_text(std::string_view text) {
  const std::string out = plotter::plotter_text(text);
  check(out.size() == text.size(), "plotter_text changed the length", text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned low = static_cast<unsigned char>(text[i]) & 0x7fu;
    const bool control = low < 0x20 || low == 0x7f;
    check(out[i] == (control ? ' ' : text[i]),
          "plotter_text let a control byte through or "
          "changed a printable one",
          text);
  }
}

// An arc step the plotter is sent: both parts written without exponent.
void check_step(const plotter::ArcStep& s) {
  check(!has_exponent(s.x) && !has_exponent(s.y), "an arc step is written with an exponent",
        real_field(s.x) + real_field(s.y));
}

float float_at(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::uint8_t raw[4] = {};
  for (std::size_t i = 0; i < 4 && at + i < size; ++i) raw[i] = data[at + i];
  float v;
  std::memcpy(&v, raw, sizeof v);
  return v;
}

void check_arcs(const std::uint8_t* data, std::size_t size) {
  check_step(plotter::tidy_arc_step(float_at(data, size, 8), float_at(data, size, 12),
                                    float_at(data, size, 16)));
  const plotter::ArcRequest request =
      plotter::plan_circle(float_at(data, size, 20), float_at(data, size, 24),
                           float_at(data, size, 28), float_at(data, size, 32));
  check_step({request.offset_x, request.offset_y});
  int sent = 0;
  const int steps = plotter::walk_arc(
      request, [] {},
      [&sent](const plotter::ArcStep& s) {
        check_step(s);
        ++sent;
      });
  check(steps == sent && steps <= plotter::max_arc_steps,
        "an arc sends more steps than it says or than an arc has");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t raw[8] = {};
  std::memcpy(raw, data, size < sizeof raw ? size : sizeof raw);
  float f;
  std::memcpy(&f, raw, sizeof f);
  check_real_field(f);
  std::int32_t i;
  std::memcpy(&i, raw + 4, sizeof i);
  check_real_field(static_cast<float>(i) / 4096.0f);
  check_text(std::string_view(reinterpret_cast<const char*>(data), size));
  check_arcs(data, size);
  return 0;
}
