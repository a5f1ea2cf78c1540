// quilplot on every sample drawing, model and format, against golden plotter streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"
#include "plotter/batch/quilplot.h"

namespace quillet::plotter::testing {
namespace {

const std::filesystem::path source_dir = QUILLET_SOURCE_DIR;
const std::filesystem::path golden_dir = source_dir / "tests" / "quilplot" / "golden";

struct GoldenCase {
  std::string drawing;
  int model;
  int format;
  int start_page = 1;
  char paper = 0;

  std::string file_name() const {
    std::string n = drawing + "-m" + std::to_string(model) + "-f" + std::to_string(format);
    if (start_page != 1) n += "-p" + std::to_string(start_page);
    if (paper) n += std::string("-paper") + paper;
    return n + ".plt";
  }
  std::string description() const {
    static const char* const formats[] = {"",
                                          "one screen",
                                          "one screen rotated",
                                          "two screens",
                                          "four screens",
                                          "four screens rotated",
                                          "six screens",
                                          "eight screens"};
    std::string d = drawing + ", model " + std::to_string(model) +
                    (model == 3 ? " (DM/PL)" : " (HP-GL)") + ", format option " +
                    std::to_string(format) + " (" + formats[format] + "), from page " +
                    std::to_string(start_page);
    if (paper) d += std::string(", paper key ") + paper;
    return d;
  }
};

std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> cases;
  for (const char* drawing : {"TUTORIAL", "CIRCUIT", "OLDPLAN", "HOUSE13", "SKYLINE"}) {
    for (int model = 1; model <= 3; ++model) {
      for (int format = 1; format <= 7; ++format) cases.push_back({drawing, model, format});
    }
  }
  cases.push_back({"TUTORIAL", 2, 1, 1, 'B'});
  cases.push_back({"TUTORIAL", 3, 4, 1, 'B'});
  cases.push_back({"CIRCUIT", 2, 3, 1, 'A'});
  cases.push_back({"SKYLINE", 1, 6, 2});
  cases.push_back({"SKYLINE", 3, 7, 5});
  cases.push_back({"TUTORIAL", 1, 4, 3});
  return cases;
}

std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

QuilplotOptions options_for(const GoldenCase& c) {
  QuilplotOptions o;
  o.drawing = c.drawing;
  o.data_dir = source_dir / "data" / "B";
  o.default_dir = source_dir / "data";
  o.model = c.model;
  o.format = c.format;
  o.start_page = c.start_page;
  if (c.paper) o.paper = c.paper;
  return o;
}

// The golden streams are raw plotter bytes; golden/INDEX.md says what each one shows.
TEST(QuilplotGolden, EverySampleModelAndFormatMatchesItsGoldenStream) {
  const bool update =
      std::getenv("UPDATE_GOLDEN") && std::string(std::getenv("UPDATE_GOLDEN")) == "1";
  std::string index =
      "# Golden plotter streams of quilplot\n\n"
      "Raw bytes as the plotter receives them (lines end in a carriage return). Rewritten by\n"
      "running the quilplot tests with UPDATE_GOLDEN=1.\n\n";
  for (const GoldenCase& c : golden_cases()) {
    const BatchPlot plot = run_batch_plot(options_for(c));
    ASSERT_EQ(plot.status, 0) << c.file_name() << ": " << plot.error;
    const std::filesystem::path path = golden_dir / c.file_name();
    index += "- " + c.file_name() + ": " + c.description() + "\n";
    if (update) {
      std::filesystem::create_directories(golden_dir);
      write_file(path, plot.bytes);
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " (run with UPDATE_GOLDEN=1)";
    const std::string golden = read_bytes(path);
    if (golden != plot.bytes) {
      const std::vector<std::string> want = lines_of(golden), got = lines_of(plot.bytes);
      std::size_t i = 0;
      while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
      ADD_FAILURE() << c.file_name() << " differs at line " << i + 1 << ": golden \""
                    << (i < want.size() ? want[i] : "<end>") << "\", now \""
                    << (i < got.size() ? got[i] : "<end>") << "\"";
    }
  }
  if (update) write_file(golden_dir / "INDEX.md", index);
  EXPECT_EQ(read_bytes(golden_dir / "INDEX.md"), index) << "INDEX.md is out of date";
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
      if (l.find("LB") == std::string::npos && l.rfind("S(S", 0) != 0) {
        EXPECT_EQ(l.find("E+"), std::string::npos) << l;
        EXPECT_EQ(l.find("E-"), std::string::npos) << l;
      }
    }
  }
}

}  // namespace
}  // namespace quillet::plotter::testing
