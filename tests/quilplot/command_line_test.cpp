// The built quilplot and quilview run as a user runs them: exit statuses, messages, files.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fake/fake_host.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = QUILLET_SOURCE_DIR;

struct Outcome {
  int status = -1;
  std::string err;
};

// Runs a shell command line with standard error captured in a file of `dir`.
Outcome run(const std::string& command, const fs::path& dir) {
  const fs::path err = dir / "stderr.txt";
  const int raw = std::system((command + " 2>\"" + err.string() + "\"").c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err);
  std::ostringstream text;
  text << in.rdbuf();
  r.err = text.str();
  return r;
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

TEST(CommandLine, QuilplotAndQuilviewAsAUserRunsThem) {
  quillet::platform::TempDir dir;
  const std::string quilplot = quoted(QUILLET_QUILPLOT);
  const std::string quilview = quoted(QUILLET_QUILVIEW);
  const std::string drives =
      " --data " + quoted(source_dir / "data" / "B") + " --default " + quoted(source_dir / "data");

  // A plot and its picture, then the picture of the stream again through quilview.
  const fs::path stream = dir.path() / "house.dmpl";
  const fs::path picture = dir.path() / "house.svg";
  Outcome r = run(quilplot + " --drawing HOUSE13 --model 3 --format 2" + drives + " --out " +
                      quoted(stream) + " --svg " + quoted(picture),
                  dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(fs::file_size(stream), 0u);
  EXPECT_GT(fs::file_size(picture), 0u);
  const fs::path again = dir.path() / "again.svg";
  r = run(quilview + " " + quoted(stream) + " --out " + quoted(again), dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("dmpl"), std::string::npos) << r.err;
  EXPECT_GT(fs::file_size(again), 0u);

  // A drawing that is not there: its message, status 1, no file.
  const fs::path none = dir.path() / "none.plt";
  r = run(quilplot + " --drawing NOPE" + drives + " --out " + quoted(none), dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("NOPE     - DRAWING IS NOT ON THE DISKETTE IN YOUR DATA DRIVE"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(none));

  // Wrong arguments: one line with a hint to --help, status 2; --help and --version answer 0.
  for (const std::string& bad :
       {std::string(" --drawing X --model 9"), std::string(" --bogus"), std::string("")}) {
    r = run(quilplot + bad + " >/dev/null", dir.path());
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_TRUE(r.err.ends_with(" (quilplot --help lists the options)\n")) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
  r = run(quilview + " --dialect nope x >/dev/null", dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(run(quilplot + " --help >/dev/null", dir.path()).status, 0);
  EXPECT_EQ(run(quilplot + " --version >/dev/null", dir.path()).status, 0);
  EXPECT_EQ(run(quilview + " --help >/dev/null", dir.path()).status, 0);
}

}  // namespace
