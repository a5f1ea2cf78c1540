// Real fields and drawing text as they may be sent to a plotter.
#include "plotter/output/fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace quillet::plotter {
namespace {

TEST(PlotterFields, RealFieldNeverHoldsAnExponent) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float v;
    const char* field;
  };
  const std::vector<Case> cases = {
      // Writable values keep their PRINT form.
      {2.0f, " 2 "},
      {0.5f, " .5 "},
      {-2.25f, "-2.25 "},
      {0.01f, " .01 "},
      {-0.0f, " 0 "},
      {1234567.5f, " 1234568 "},
      {9999999.0f, " 9999999 "},
      {4562.5f, " 4562.5 "},
      // Below .01 the form would have an exponent: sent as 0.
      {0.001f, " 0 "},
      {-0.005f, " 0 "},
      {1e-30f, " 0 "},
      // From 10^7 on, and the infinities: the largest seven-digit value.
      {1e7f, " 9999999 "},
      {-3e30f, "-9999999 "},
      {inf, " 9999999 "},
      {-inf, "-9999999 "},
      {std::numeric_limits<float>::quiet_NaN(), " 0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(plotter_real_field(c.v), c.field) << c.v;
}

TEST(PlotterFields, TextKeepsPrintableBytesAndBlanksControls) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const int low7 = code & 0x7F;
    const bool control = low7 < 32 || low7 == 127;
    const std::string sent = plotter_text(std::string(1, c) + "x");
    EXPECT_EQ(sent, std::string(1, control ? ' ' : c) + "x") << "code " << code;
  }
  EXPECT_EQ(plotter_text(""), "");
}

}  // namespace
}  // namespace quillet::plotter
