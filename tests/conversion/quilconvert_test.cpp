// The built quilconvert run as a user runs it: exit statuses, messages, files.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "menu/conversion/conversion_engine.h"
#include "platform/fake/fake_host.h"

namespace quillet::menu {
namespace {

namespace fs = std::filesystem;

// Runs the built converter through the shell on a private copy of the sample files and checks the
// exit status, the captured text and the files left behind. The fixture prepares an input folder
// and an empty result folder before each test; run builds the command line and brings both output
// streams back in an Outcome. One test compares the program's bytes with what the conversion
// engine writes on the fake host; the others cover refusals, wrong arguments and whole-folder
// runs.
const fs::path samples = fs::path(QUILLET_SOURCE_DIR) / "data" / "B";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  // The last line of standard output.
  std::string last_line() const {
    // The trailing newline is dropped first, or the search would find that one and return nothing.
    // "A\nB\n" becomes "A\nB", the last newline is at index 1, and the result is "B".
    std::string text = out;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  }
};

// Binary mode keeps the bytes exact for the comparisons. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

class Quilconvert : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data);
    fs::create_directories(out);
    for (const auto& e : fs::directory_iterator(samples)) fs::copy(e.path(), data);
  }
  Outcome run(const std::string& args, const std::string& env = "") {
    const fs::path o = dir.path() / "stdout.txt", e = dir.path() / "stderr.txt";
    // The env text stands directly before the program, so the shell sets the variable for that one
    // command only.
    const std::string command = "cd " + quoted(dir.path()) + " && " + env + " " +
                                quoted(QUILLET_QUILCONVERT) + " " + args + " >" + quoted(o) +
                                " 2>" + quoted(e);
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, so the exit code has to be unpacked; -1 marks a shell
    // that did not exit normally. The next run overwrites both capture files, so they are read
    // here.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(o), slurp(e)};
  }

  platform::TempDir dir;
  // Members are initialized in declaration order: the two folders need dir, and drives needs both
  // folders.
  fs::path data = dir.path() / "disk";
  fs::path out = dir.path() / "out";
  std::string drives = " --data " + quoted(data) + " --out " + quoted(out);
};

TEST_F(Quilconvert, ConvertsAsTheMenuDoesAndTheResultPlots) {
  Outcome r = run("--kind 1 --old HOUSE13 --new HIGH" + drives);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.last_line(), "FILE CONVERSION COMPLETE");

  // The same bytes as the engine writes for the menu.
  platform::FakeHost h;
  // Host files carry no padding, while the engine's paths fill the name to eight characters:
  // "B:HIGH    .P01" is read back as B/HIGH.P01.
  fs::copy(data / "HOUSE13.P01", h.file("B/HOUSE13.P01"));
  ConversionEngine engine(h.drives);
  engine.set_up_run();
  std::string old_path = "B:HOUSE13 .P01", new_path = "B:HIGH    .P01";
  convert_files(engine, 1, old_path, new_path);
  EXPECT_EQ(slurp(out / "HIGH.P01"), h.read_file("B/HIGH.P01").value());
  EXPECT_FALSE(fs::exists(out / "HIGH.T01"));

  // The converted drawing plots.
  const std::string plot = quoted(QUILLET_QUILPLOT) + " --drawing HIGH --data " + quoted(out) +
                           " --default " + quoted(samples.parent_path()) + " --out " +
                           quoted(dir.path() / "high.plt");
  EXPECT_EQ(std::system(plot.c_str()), 0);
  EXPECT_GT(fs::file_size(dir.path() / "high.plt"), 100u);

  // The default data drive is $QUILLET_DRIVE_B; without --out the files go there.
  r = run("--kind 3 --old SYSTEMS", "QUILLET_DRIVE_B=" + quoted(data));
  // No new name is given here. A template can keep its name because the converted file gets
  // another extension.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.last_line(), "FILE CONVERSION COMPLETE");
}

TEST_F(Quilconvert, RefusalsAndFailures) {
  struct Case {
    std::string args;
    std::string message;
  };
  // Two of the cases below use the data folder for output as well, so a refusal that came too late
  // would show as changed bytes here.
  const std::string before = slurp(data / "HOUSE13.P01");
  for (const Case& c : std::vector<Case>{
           {"--kind 1 --old HOUSE13 --data " + quoted(data),
            "CONVERTED DRAWING NAME IS THE SAME AS DRAWING TO BE CONVERTED"},
           {"--kind 1 --old house13 --new HOUSE13 --data " + quoted(data) + " --out " +
                quoted(data),
            "CONVERTED DRAWING NAME IS THE SAME AS DRAWING TO BE CONVERTED"},
           {"--kind 1 --old NOPE" + drives, "B:NOPE    .P01 - DRAWING TO BE CONVERTED NOT FOUND"},
           {"--kind 1 --old CIRCUIT" + drives,
            "FILE IS ALREADY HIGH RESOLUTION, IT CANNOT BE CONVERTED"},
           {"--kind 2 --old HOUSE13" + drives,
            "FILE IS ALREADY MEDIUM RESOLUTION, IT CANNOT BE CONVERTED"},
           {"--kind 1 --old HOUSE13 --data " + quoted(dir.path() / "gone") + " --out " +
                quoted(out),
            "DISK NOT READY, CORRECT THEN RETRY"},
       }) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.last_line(), c.message) << c.args;
  }
  EXPECT_EQ(slurp(data / "HOUSE13.P01"), before);
  // The refusals must not leave even a partial file in the result folder.
  EXPECT_TRUE(fs::is_empty(out));

  // Wrong arguments: a message and the usage, status 2.
  for (const std::string& bad :
       {std::string("--kind 5 --old X"), std::string("--old X"), std::string("--kind 1"),
        std::string("--kind 1 --old TOOLONGNAME"), std::string("--kind 1 --old a/b"),
        std::string("--kind 1 --all --data ") + quoted(data),
        std::string("--kind 1 --all --old X") + drives,
        std::string("--kind 1 --all --data ") + quoted(data) + " --out " + quoted(data),
        std::string("--kind 1 --bogus")}) {
    // Status 2 separates a wrong command line from a refused conversion, which gives 1. Three of
    // these cases concern --all: without --out, together with --old, and with the output folder
    // equal to the data folder.
    const Outcome r = run(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("usage: quilconvert"), std::string::npos) << bad;
  }
  EXPECT_EQ(run("--help").status, 0);
}

TEST_F(Quilconvert, AllDrawingsOfAFolder) {
  Outcome r = run("--kind 1 --all" + drives);
  EXPECT_EQ(r.status, 1);  // two of the samples are high resolution already
  // A refused drawing does not stop the run; it only turns the final status to 1. Drawings are
  // counted, not page files: SKYLINE has three files but adds one to the 3 of 5.
  EXPECT_EQ(r.out,
            "CIRCUIT: FILE IS ALREADY HIGH RESOLUTION, IT CANNOT BE CONVERTED\n"
            "HOUSE13: FILE CONVERSION COMPLETE\n"
            "OLDPLAN: FILE IS ALREADY HIGH RESOLUTION, IT CANNOT BE CONVERTED\n"
            "SKYLINE: FILE CONVERSION COMPLETE\n"
            "TUTORIAL: FILE CONVERSION COMPLETE\n"
            "3 of 5 drawings converted\n");
  for (const char* f : {"HOUSE13.P01", "SKYLINE.P01", "SKYLINE.P02", "SKYLINE.P03", "TUTORIAL.P01",
                        "TUTORIAL.P02"}) {
    EXPECT_TRUE(fs::exists(out / f)) << f;
  }
  EXPECT_FALSE(fs::exists(out / "CIRCUIT.P01"));

  r = run("--kind 4 --all" + drives);
  // Nothing is refused this time, so the status is 0 although the earlier results are still in the
  // output folder.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "SYSTEMS: FILE CONVERSION COMPLETE\n1 of 1 templates converted\n");
  EXPECT_TRUE(fs::exists(out / "SYSTEMS.CLR"));
}

}  // namespace
}  // namespace quillet::menu
