// Tests of the number rules: integer value, the PRINT form of reals, fields, numeric value.
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace quillet {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

TEST(IntegerValue, NearestWithHalvesToEven) {
  const struct {
    double in;
    int out;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {2.4999, 2},
      {2.5001, 3},
      {-2.5001, -3},
      {0.0, 0},
      {-0.0, 0},
      {7.0, 7},
      {-7.0, -7},
      {32767.4, 32767},
      {-32768.4, -32768},
      // binary32 values as the geometry produces them: 2.5f is exact, 0.1f*25 is not a half.
      {static_cast<double>(2.5f), 2},
      {static_cast<double>(0.1f * 25.0f), 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(integer_value(c.in), c.out) << c.in;
    EXPECT_EQ(integer_value32(c.in), c.out) << c.in;
  }
}

TEST(IntegerValue, ClampsToSixteenBitsAndNanIsZero) {
  const struct {
    double in;
    int out;
  } cases[] = {
      {32767.5, 32767},  // would round to 32768
      {32768.0, 32767},   {1e9, 32767},     {1e300, 32767},  {kInf, 32767}, {-32768.5, -32768},
      {-32769.0, -32768}, {-1e300, -32768}, {-kInf, -32768}, {kNan, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(integer_value(c.in), c.out) << c.in;
}

TEST(IntegerValue, WideFormKeepsValuesBeyondSixteenBitsAndClampsAtThirtyTwo) {
  EXPECT_EQ(integer_value32(40000.5), 40000);
  EXPECT_EQ(integer_value32(-40001.5), -40002);
  EXPECT_EQ(integer_value32(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(integer_value32(-1e12), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(integer_value32(-kInf), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(integer_value32(kNan), 0);
}

struct TextCase {
  float in;
  const char* text;
  bool exponent;
};

TEST(RealText, PrintFormOfSinglePrecision) {
  const TextCase cases[] = {
      {0.0f, "0", false},
      {-0.0f, "0", false},
      {0.5f, ".5", false},
      {-0.25f, "-.25", false},
      {2.0f, "2", false},
      {3.3f, "3.3", false},  // 3.2999999523 as binary32
      {2.42f, "2.42", false},
      {100.0f, "100", false},
      {0.1f, ".1", false},
      {1.0f / 3.0f, ".3333333", false},
      {2.0f / 3.0f, ".6666667", false},
      {123.456f, "123.456", false},
      {1234567.0f, "1234567", false},
      {9999999.0f, "9999999", false},
      {-1234567.0f, "-1234567", false},
      {12345678.0f, "1.234568E+07", true},
      {10000000.0f, "1E+07", true},
      {-10000000.0f, "-1E+07", true},
      {0.01f, ".01", false},  // 0.00999999977648 rounds to 7 digits as .01
      {-0.01f, "-.01", false},
      {0.0099999f, "9.9999E-03", true},
      {0.0015f, "1.5E-03", true},
      {1e-5f, "1E-05", true},
      {-1e-5f, "-1E-05", true},
      {0.0001f, "1E-04", true},
      {0.012345678f, ".01234568", false},
      {kMax, "3.402823E+38", true},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45", true},
      {kInf, "INF", true},
      {-kInf, "-INF", true},
      {kNan, "NAN", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(real_text(c.in), c.text) << c.text;
    EXPECT_EQ(has_exponent(c.in), c.exponent) << c.text;
  }
}

TEST(RealText, RoundingAtSevenDigitsDecidesTheNotation) {
  // The binary32 0.01 lies below 0.01 but rounds to it at 7 digits, so it stays fixed; its
  // lower neighbour rounds to 9.999999E-03 and gets the exponent.
  const float below = std::nextafter(0.01f, 0.0f);
  EXPECT_EQ(real_text(below), "9.999999E-03");
  EXPECT_TRUE(has_exponent(below));
  EXPECT_EQ(real_text(-below), "-9.999999E-03");
  // At the top no binary32 lies between 9999999 and 10^7.
  EXPECT_EQ(real_text(std::nextafter(1e7f, 0.0f)), "9999999");
  EXPECT_EQ(real_text(std::nextafter(1e7f, 1e8f)), "1E+07");  // 10000001 at 7 digits
}

TEST(RealText, HasExponentAgreesWithTheWrittenFormAcrossMagnitudes) {
  // Arc tidying steps values by 0.0001 until the text loses its exponent: the test and the text
  // must agree for every value it can meet.
  for (float v = -0.02f; v < 0.02f; v += 0.0001f) {
    const std::string text = real_text(v);
    EXPECT_EQ(has_exponent(v), text.find('E') != std::string::npos) << text;
  }
  for (float v = 1.0f; v < 1e9f; v *= 3.7f) {
    const std::string text = real_text(v);
    EXPECT_EQ(has_exponent(v), text.find('E') != std::string::npos) << text;
  }
}

TEST(RealText, HasExponentAgreesWithTheWrittenFormOverTheWholeBinary32Range) {
  // has_exponent answers most values without writing them; spread over every magnitude and
  // pressed against both edges of the fixed range, it must still agree with the text.
  auto agrees = [](float v) {
    const std::string text = real_text(v);
    EXPECT_EQ(has_exponent(v), text.find('E') != std::string::npos) << text;
  };
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 10007) {
    const auto b = static_cast<std::uint32_t>(bits);
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v)) agrees(v);
  }
  for (float edge : {0.0099f, 0.0101f, 9.9e6f, 1.01e7f, 0.01f, 1e7f}) {
    float v = edge;
    for (int i = 0; i < 200; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 400; ++i, v = std::nextafter(v, 1e9f)) {
      agrees(v);
      agrees(-v);
    }
  }
}

TEST(Fields, IntegerAndRealFieldsCarrySignOrBlankAndOneTrailingBlank) {
  EXPECT_EQ(integer_field(12), " 12 ");
  EXPECT_EQ(integer_field(0), " 0 ");
  EXPECT_EQ(integer_field(-7), "-7 ");
  EXPECT_EQ(integer_field(std::numeric_limits<long>::min()),
            "-" + std::to_string(std::numeric_limits<long>::min()).substr(1) + " ");
  EXPECT_EQ(real_field(0.5f), " .5 ");
  EXPECT_EQ(real_field(-2.25f), "-2.25 ");
  EXPECT_EQ(real_field(-0.0f), " 0 ");
  EXPECT_EQ(real_field(1e-5f), " 1E-05 ");
  EXPECT_EQ(real_field(-0.0015f), "-1.5E-03 ");
  EXPECT_EQ(real_field(-kInf), "-INF ");
}

TEST(NumberText, DigitsWithoutSignPaddedWithZeros) {
  EXPECT_EQ(number_text(50, 3), "050");
  EXPECT_EQ(number_text(7, 4), "0007");
  EXPECT_EQ(number_text(-12, 3), "012");
  EXPECT_EQ(number_text(0, 3), "000");
  EXPECT_EQ(number_text(12, 0), "12");
  EXPECT_EQ(number_text(12345, 4), "12345");  // too long: whole, never cut
  EXPECT_EQ(number_text(std::numeric_limits<long>::min(), 1),
            std::to_string(std::numeric_limits<long>::min()).substr(1));
  EXPECT_EQ(real_number_text(0.5f, 4), "00.5");
  EXPECT_EQ(real_number_text(-2.0f, 4), "0002");
  EXPECT_EQ(real_number_text(1.25f, 0), "1.25");
}

TEST(NumericValue, ReadsLeadingNumberOnly) {
  const struct {
    const char* in;
    float out;
  } cases[] = {
      {"  -12.5x", -12.5f}, {"+", 0.0f},    {"-", 0.0f},   {"1.2.3", 1.2f},     {"", 0.0f},
      {"  ", 0.0f},         {"007", 7.0f},  {"+4", 4.0f},  {".5", 0.5f},        {"12.", 12.0f},
      {".", 0.0f},          {"-.", 0.0f},   {"1E5", 1.0f}, {"0x1F", 0.0f},      {"&H1F", 0.0f},
      {"x12", 0.0f},        {"- 5", 0.0f},  {"1 2", 1.0f}, {"\t5", 0.0f},       {"3.3", 3.3f},
      {"-0", 0.0f},         {"0001", 1.0f}, {"1,5", 1.0f}, {"  +0.25 ", 0.25f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numeric_value(c.in), c.out) << '"' << c.in << '"';
    EXPECT_FALSE(std::signbit(numeric_value(c.in)) && c.out == 0.0f) << '"' << c.in << '"';
  }
}

TEST(NumericValue, DamagedBytesEndTheNumber) {
  EXPECT_EQ(numeric_value(std::string("1\0"
                                      "2",
                                      3)),
            1.0f);
  EXPECT_EQ(numeric_value(std::string("\xff"
                                      "12")),
            0.0f);
  EXPECT_EQ(numeric_value(std::string("12\xff")), 12.0f);
  EXPECT_EQ(numeric_value(std::string(2, '\0')), 0.0f);
}

TEST(NumericValue, HugeAndTinyDigitStringsStayFinite) {
  const std::string huge(400, '9');
  EXPECT_EQ(numeric_value(huge), kMax);
  EXPECT_EQ(numeric_value("-" + huge), -kMax);
  EXPECT_EQ(numeric_value("1" + std::string(39, '0')), kMax);  // 1e39 is beyond binary32
  EXPECT_EQ(numeric_value("34028234" + std::string(31, '0')), kMax);
  EXPECT_EQ(numeric_value(std::string(5000, '0') + "12"), 12.0f);
  EXPECT_EQ(numeric_value("." + std::string(400, '0') + "1"), 0.0f);
  EXPECT_EQ(numeric_value("1." + std::string(3000, '9')), 2.0f);
  // Correctly rounded from the digits, not accumulated digit by digit.
  EXPECT_EQ(numeric_value("16777217"), 16777216.0f);
  EXPECT_EQ(numeric_value("0.1"), 0.1f);
}

TEST(NumericValue, ReadsBackWhatRealTextWrites) {
  // Fixed-form texts of values with few digits come back as the same binary32.
  for (float v : {0.5f, -0.25f, 3.3f, 2.42f, 1234567.0f, 0.01f, 123.456f, -9999999.0f}) {
    EXPECT_EQ(numeric_value(real_text(v)), v) << real_text(v);
  }
}

}  // namespace
}  // namespace quillet
