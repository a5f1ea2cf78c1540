// Damaged drawings, text lines and glyph tables: no crash, no hang, a stream valid for its
// dialect, and no drawing text taken as plotter commands.
#include <gtest/gtest.h>

#include <random>

#include "engine_fixture.h"

namespace quillet::plotter::testing {
namespace {

// Feeds damaged drawings, text lines and glyph strokes through whole plots and checks the bytes
// sent rather than the picture. Each test writes its files to the temporary drive or fills the
// glyph table, plots, and hands the captured stream to expect_valid with the model, which decides
// whether labels ending in ETX are allowed. Console and capture belong to the fixture, so tests
// that plot repeatedly reset both before each plot.
class BadInputTest : public EngineFixture {
 protected:
  // Checks what every stream must hold to: whole lines, no exponents, no ESC, ETX only at
  // the end of an HP-GL label.
  static void expect_valid(const std::string& bytes, int model, const std::string& what) {
    // An empty stream passes: damaged input may leave nothing to plot.
    if (!bytes.empty()) {
      EXPECT_EQ(bytes.back(), '\r') << what;
    }
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << what;
    for (const std::string& l : lines_of(bytes)) {
      // Finding the first ETX is enough: it must be the line's last character, so a second one
      // fails too.
      const std::size_t etx = l.find('\x03');
      if (etx != std::string::npos) {
        EXPECT_TRUE(model != 3 && etx == l.size() - 1 && l.find("LB") != std::string::npos)
            << what << ": " << l;
      }
      for (std::size_t i = 0; i < l.size(); ++i) {
        const auto c = static_cast<unsigned char>(l[i]);
        const bool label_end = c == 3 && i == l.size() - 1;
        // Codes 127 to 159 are refused along with those below 32: 0x9b is 155 and fails, 0xff is
        // 255 and passes.
        EXPECT_TRUE(label_end || (c >= 32 && c < 127) || c > 159) << what << ": " << l;
      }
      // Lines that carry text are exempt, because a drawing's own words may contain E+ or E-;
      // elsewhere these would be a number in exponent form.
      if (l.find("LB") == std::string::npos && l.rfind("S(S", 0) != 0) {
        EXPECT_EQ(l.find("E+"), std::string::npos) << what << ": " << l;
        EXPECT_EQ(l.find("E-"), std::string::npos) << what << ": " << l;
      }
    }
  }
};

TEST_F(BadInputTest, TextLinesWithControlCharactersCannotEndALabelEarly) {
  for (const int model : {1, 2, 3}) {
    for (const char* header : {"CM1409010", "CH1400001"}) {
      write_file(b("TEST.P01"), record(header));
      write_file(b("TEST.T01"),
                 record("01AB\x03PU;PD;PA 0,0;\x1b.(", 82) + record("02\r\n\x7f\x9b\xff\x01X", 82));
      console_ = RecordingConsole{};
      // The capture keeps growing over successive plots; without this, plot() would return the
      // earlier streams as well.
      channel_.capture()->bytes.clear();
      const std::string bytes = plot(format_one, 1, model);
      EXPECT_EQ(outcome_.end, PlotEnd::finished);
      expect_valid(bytes, model, std::string("model ") + std::to_string(model) + " " + header);
      // The text after the ETX stays inside the label.
      EXPECT_NE(bytes.find("AB PU;PD;PA 0,0;"), std::string::npos) << model;
    }
  }
}

TEST_F(BadInputTest, RandomlyDamagedDrawingsPlotWithoutFaults) {
  // A fixed seed makes a failing trial come back on the next run. Adding or removing a draw
  // changes all that follow.
  std::mt19937 random(1986);
  static const char letters[] = "0123456789CSAZXBMUDLREFGHP+-,.  \xff\x03\x1b\x00\x80";
  // The length is given because the letters include a NUL, at which a plain conversion would stop;
  // the 1 taken off is the literal's terminator.
  const std::string alphabet(letters, sizeof letters - 1);
  for (int trial = 0; trial < 60; ++trial) {
    std::string bytes;
    const int records = 1 + static_cast<int>(random() % 4);
    for (int r = 0; r < records; ++r) {
      std::string rec;
      // Every third trial starts without a header; the others alternate between the two kinds.
      if (r == 0 && trial % 3 != 0) rec = trial % 2 ? "CM1409" : "CH13";
      // Plausible strings mixed with junk, separators anywhere.
      while (rec.size() < 255) {
        if (random() % 3 == 0) {
          rec += "0001A" + std::to_string(1 + random() % 4) + "100050000C" +
                 std::to_string(random() % 10) + "S00" + std::to_string(random() % 10) + "A" +
                 std::to_string(random() % 10);
        } else {
          rec += alphabet[random() % alphabet.size()];
        }
      }
      // A plausible string is 23 characters long and may overshoot: begun at 254 it reaches 277,
      // and is cut in the middle.
      rec.resize(255);
      bytes += rec;
    }
    write_file(b("TEST.P01"), bytes);
    // With an odd number of records the half ends inside one: 3 records are 765 bytes, the half
    // 382, or one record and 127 bytes.
    write_file(b("TEST.P02"), bytes.substr(0, bytes.size() / 2));
    std::string text;
    for (int i = 0; i < 5; ++i) {
      std::string r;
      for (int k = 0; k < 82; ++k) r += alphabet[random() % alphabet.size()];
      text += r;
    }
    // Drops up to 39 of the 410 characters, so the fifth line may be short but the first four stay
    // whole.
    write_file(b("TEST.T01"), text.substr(0, text.size() - random() % 40));
    for (const int model : {1, 3}) {
      for (const int format : {format_one, format_four_rotated, format_eight}) {
        console_ = RecordingConsole{};
        channel_.capture()->bytes.clear();
        const std::string out = plot(format, 1 + static_cast<int>(random() % 4), model);
        expect_valid(out, model, "trial " + std::to_string(trial));
      }
    }
  }
}

TEST_F(BadInputTest, GlyphTablesWithDamagedStrokesDrawWithoutFaults) {
  // Strokes of any length and junk: DM/PL glyphs go through the interpreter like any segment.
  std::string junk = "R99999999999M+,-,U";
  junk += std::string(300, 'R');
  for (int n = 1; n <= glyph_table_size; ++n) {
    // Odd entries get overlong numbers and moves without any, even ones a prefix followed by ETX
    // and ESC. The literal is split before B because B is a hex digit and would be read as part of
    // \x1b.
    glyphs_.entries[static_cast<std::size_t>(n)] = n % 2 ? junk
                                                         : "C9S000A9\x03\x1b"
                                                           "B";
  }
  write_file(b("TEST.P01"), record("CH1400000") + joined({"0001A1100050000C1S004A0X65X66X67",
                                                          "0002A1100050000C1S004A0X48C2X57"}));
  // Model 3 draws glyphs from the table's strokes, where the HP-GL models send labels;
  // expect_valid then allows no ETX at all.
  const std::string bytes = plot(format_one, 1, 3);
  EXPECT_EQ(outcome_.end, PlotEnd::finished);
  expect_valid(bytes, 3, "glyphs");
}

}  // namespace
}  // namespace quillet::plotter::testing
