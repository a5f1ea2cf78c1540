// The built quilview's files: the picture through the one file writer (permissions kept, a
// link's file replaced, the reason of a failure said), never over its own stream, and a folder
// as the stream refused with a message instead of ending the program.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fake/fake_host.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string err;
};

Result quilview(const std::string& args, const fs::path& dir) {
  const std::string err_file = (dir / "err.txt").string();
  const std::string command = "cd '" + dir.string() + "' && '" QUILLET_QUILVIEW "' " + args +
                              " 2>'" + err_file + "' >/dev/null";
  const int raw = std::system(command.c_str());
  std::ifstream f(err_file);
  std::stringstream s;
  s << f.rdbuf();
  fs::remove(err_file);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
}

std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(QuilviewFiles, ThePictureGoesInPlaceSafelyAndNeverOverTheStream) {
  quillet::platform::TempDir tmp;
  const fs::path& dir = tmp.path();
  std::ofstream(dir / "plot.hpgl") << "IN;SP1;PU0,0;PD1000,1000;SP0;";

  // An earlier picture keeps its permissions; a link's file is replaced, the link kept.
  std::ofstream(dir / "plot.svg") << "old";
  fs::permissions(dir / "plot.svg", fs::perms::owner_read | fs::perms::owner_write);
  Result r = quilview("plot.hpgl", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::status(dir / "plot.svg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(read(dir / "plot.svg").find("<svg"), std::string::npos);
  fs::create_symlink("plot.svg", dir / "link.svg");
  r = quilview("plot.hpgl --out link.svg", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));

  // The stream named as the picture, or a folder as the stream: refused, nothing changed.
  const std::string stream = read(dir / "plot.hpgl");
  r = quilview("plot.hpgl --out plot.hpgl", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is the stream itself"), std::string::npos) << r.err;
  EXPECT_EQ(read(dir / "plot.hpgl"), stream);
  fs::create_directory(dir / "folder");
  r = quilview("folder", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("folder: is a directory"), std::string::npos) << r.err;

  // A picture that cannot be written says why.
  r = quilview("plot.hpgl --out /dev/full", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("disk full"), std::string::npos) << r.err;
  r = quilview("plot.hpgl --out folder", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;

  // Nothing but what the runs made is in the folder: no temporary file stayed.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 4);  // plot.hpgl, plot.svg, link.svg, folder
}

}  // namespace
