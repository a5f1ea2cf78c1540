// quilplot on every sample drawing, model and format, against golden plotter streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine_fixture.h"
#include "plotter/batch/quilplot.h"
#include "tests/support/golden.h"

namespace quillet::plotter::testing {
namespace {

// Must stay above golden_dir: the two are initialised in the order they are written, and
// golden_dir is built from this one.
const std::filesystem::path source_dir = QUILLET_SOURCE_DIR;
const std::filesystem::path golden_dir = source_dir / "tests" / "quilplot" / "golden";

// An aggregate, so a case can stop after the format: {"CIRCUIT", 1, 2} means page 1 and no paper
// key.
struct GoldenCase {
  std::string drawing;
  int model;
  int format;
  int start_page = 1;
  // Zero means no paper key; file_name, description and options_for each test for it.
  char paper = 0;

  // Default values are left out of the name: {"SKYLINE", 3, 7, 5} gives SKYLINE-m3-f7-p5.plt.txt,
  // and {"TUTORIAL", 2, 1, 1, 'B'} gives TUTORIAL-m2-f1-paperB.plt.txt. Two cases must not share a
  // name, or they would share a golden.
  std::string file_name() const {
    std::string n = drawing + "-m" + std::to_string(model) + "-f" + std::to_string(format);
    if (start_page != 1) n += "-p" + std::to_string(start_page);
    if (paper) n += std::string("-paper") + paper;
    return n + ".plt.txt";
  }
  std::string description() const {
    // Indexed by the format number itself, so entry 0 is padding. A new format needs an entry here
    // before golden_cases uses it.
    static const char* const formats[] = {"",
                                          "one screen",
                                          "one screen rotated",
                                          "two screens",
                                          "four screens",
                                          "four screens rotated",
                                          "six screens",
                                          "eight screens"};
    // This text becomes part of the golden, so rewording it changes the expected text of every
    // case.
    std::string d = "quilplot's plotter stream of " + drawing + ", model " + std::to_string(model) +
                    (model == 3 ? " (DM/PL)" : " (HP-GL)") + ", format option " +
                    std::to_string(format) + " (" + formats[format] + "), from page " +
                    std::to_string(start_page);
    if (paper) d += std::string(", paper key ") + paper;
    return d;
  }
};

// The full grid gives 5 x 3 x 7 = 105 cases, and the six below add paper keys and later start
// pages, 111 in all. Both tests run the whole list.
std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> cases;
  for (const char* drawing : {"TUTORIAL", "CIRCUIT", "OLDPLAN", "HOUSE13", "SKYLINE"}) {
    for (int model = 1; model <= 3; ++model) {
      for (int format = 1; format <= 7; ++format) cases.push_back({drawing, model, format});
    }
  }
  // Paper keys go with models 2 and 3, since quilplot's arguments refuse one for model 1.
  cases.push_back({"TUTORIAL", 2, 1, 1, 'B'});
  cases.push_back({"TUTORIAL", 3, 4, 1, 'B'});
  cases.push_back({"CIRCUIT", 2, 3, 1, 'A'});
  cases.push_back({"SKYLINE", 1, 6, 2});
  cases.push_back({"SKYLINE", 3, 7, 5});
  cases.push_back({"TUTORIAL", 1, 4, 3});
  return cases;
}

QuilplotOptions options_for(const GoldenCase& c) {
  QuilplotOptions o;
  o.drawing = c.drawing;
  o.data_dir = source_dir / "data" / "B";
  o.default_dir = source_dir / "data";
  o.model = c.model;
  o.format = c.format;
  o.start_page = c.start_page;
  // Assigned only when given, so that a case without a key leaves the option unset.
  if (c.paper) o.paper = c.paper;
  return o;
}

// Each golden is the stream as text, one plotter line per line after its description line
// (golden/README.md); joined with carriage returns it is the stream byte for byte.
TEST(QuilplotGolden, EverySampleModelAndFormatMatchesItsGoldenStream) {
  std::set<std::string> expected;
  for (const GoldenCase& c : golden_cases()) {
    const BatchPlot plot = run_batch_plot(options_for(c));
    // A failed run ends the test here, before its bytes could be compared or an update could write
    // them as a golden.
    ASSERT_EQ(plot.status, 0) << c.file_name() << ": " << plot.error;
    // The text form separates plotter lines with newlines, so one inside the stream could not be
    // told from a separator.
    ASSERT_EQ(plot.bytes.find('\n'), std::string::npos) << c.file_name();
    const std::string text = golden::plot_text(c.description(), plot.bytes);
    // Turning the text back into the stream shows that the golden form loses nothing.
    ASSERT_EQ(golden::plot_stream(text), plot.bytes) << c.file_name();
    // EXPECT rather than ASSERT, so one run reports each golden that differs.
    EXPECT_TRUE(golden::matches_file(golden_dir / c.file_name(), text));
    expected.insert(c.file_name());
  }
  // A golden no case writes any more is stale: removed by an update, a failure otherwise.
  for (const auto& entry : std::filesystem::directory_iterator(golden_dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "README.md" || expected.count(name)) continue;
    if (golden::updating()) {
      std::filesystem::remove(entry.path());
    } else {
      ADD_FAILURE() << "golden/" << name << " belongs to no case (make golden removes it)";
    }
  }
}

TEST(QuilplotGolden, StreamsStayValidForTheirDialect) {
  // Every line ends in a carriage return; no exponent, no ESC; ETX only ends HP-GL labels.
  for (const GoldenCase& c : golden_cases()) {
    const BatchPlot plot = run_batch_plot(options_for(c));
    ASSERT_EQ(plot.status, 0);
    ASSERT_FALSE(plot.bytes.empty());
    EXPECT_EQ(plot.bytes.back(), '\r') << c.file_name();
    EXPECT_EQ(plot.bytes.find('\x1b'), std::string::npos) << c.file_name();
    EXPECT_EQ(plot.bytes.find('\n'), std::string::npos) << c.file_name();
    for (const std::string& l : lines_of(plot.bytes)) {
      const std::size_t etx = l.find('\x03');
      if (etx != std::string::npos) {
        EXPECT_EQ(etx, l.size() - 1) << c.file_name() << ": " << l;
        EXPECT_NE(l.find("LB"), std::string::npos) << c.file_name() << ": " << l;
      }
      // Lettering may contain "E+" or "E-" as ordinary text, so lines that carry it are skipped.
      // rfind with position 0 matches only at the start of the line.
      if (l.find("LB") == std::string::npos && l.rfind("S(S", 0) != 0) {
        EXPECT_EQ(l.find("E+"), std::string::npos) << l;
        EXPECT_EQ(l.find("E-"), std::string::npos) << l;
      }
    }
  }
}

}  // namespace
}  // namespace quillet::plotter::testing
