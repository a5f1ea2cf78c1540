// The quilview command line: arguments, files in and out, and its report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/viewer/xml_check.h"
#include "viewer/quilview_cli.h"

namespace quillet::viewer {
namespace {

namespace fs = std::filesystem;

// Runs the quilview command line inside the test process and checks its exit status, its messages
// and the pictures it writes. The fixture gives each test a scratch directory. A test puts a
// stream there with write, or hands it to run as standard input, and run passes it to run_quilview
// with string streams in place of the console. The test then looks at out_ and err_, which hold
// the output of the latest run only, or reads the picture from the directory.
class QuilviewCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the tests of this fixture apart when they run at the same
    // time in separate processes.
    dir_ = fs::temp_directory_path() /
           ("quilview_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was stopped before TearDown may have left this directory behind, and an old
    // picture in it would upset the checks that no file was written.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the path is returned. Binary mode keeps line ends and control bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // A file that cannot be opened reads as "", the same as an empty one, so a caller that needs the
  // file must check for that.
  static std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
  }

  int run(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    return run_quilview(args, in, out_, err_, "1.2.3");
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(QuilviewCli, WrongArgumentsGiveAMessageTheUsageAndStatusTwo) {
  // The stream is a real file, so the cases that name it fail because of their arguments and not
  // because of a missing input.
  const std::string stream = write("p.hpgl", "IN;");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--out"},
      {stream, "--dialect", "gerber"},
      {stream, "--dialect"},
      {stream, "--pens", "red;blue"},
      {stream, "--pens=red,"},
      {stream, "--out="},
      {stream, "--frobnicate"},
      {stream, "-x"},
      {stream, stream},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    EXPECT_EQ(run(args), 2) << joined;
    EXPECT_NE(err_.str().find("quilview: "), std::string::npos) << joined;
    EXPECT_NE(err_.str().find("usage: quilview STREAM"), std::string::npos) << joined;
    EXPECT_TRUE(out_.str().empty()) << joined;
  }
  // Checked once after all the cases: even those that name a readable stream first must stop
  // before writing a picture.
  EXPECT_FALSE(fs::exists(dir_ / "p.svg"));
}

TEST_F(QuilviewCli, HelpVersionAndMissingFiles) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.str().find("usage: quilview"), std::string::npos);
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out_.str(), "quilview 1.2.3\n");
  EXPECT_EQ(run({(dir_ / "absent.hpgl").string()}), 1);
  EXPECT_NE(err_.str().find("cannot read"), std::string::npos);
  // This stream draws a line, so the run gets past the check for an empty picture and fails only
  // when writing to a directory that does not exist.
  const std::string stream = write("p.hpgl", "IN;SP1;PD;PR10,10;");
  EXPECT_EQ(run({stream, "--out", (dir_ / "no" / "such" / "dir.svg").string()}), 1);
  EXPECT_NE(err_.str().find("cannot write"), std::string::npos);
}

// --help names every command the plotter reads, drawn or only counted.
TEST_F(QuilviewCli, HelpListsTheCommandsRead) {
  EXPECT_EQ(run({"--help"}), 0);
  for (const char* name : {"CI", "AA", "AR", "EA", "ER", "RA", "WG", "EW", "PM", "EP", "FP",
                           "FT", "LT", "IW", "SI", "SL", "DR", "CP", "DT", "LO", "ES", "UC",
                           "XT", "YT", "TL", "LB", "CS", "CA", "SS", "SA", "PT"}) {
    // The leading blank lets a name match only at the start of a word, not inside a longer one.
    EXPECT_NE(out_.str().find(std::string(" ") + name), std::string::npos) << name;
  }
}

// A stream that leaves no mark is no picture: status 1, a message, no file.
TEST_F(QuilviewCli, EmptyOrForeignInputDrawsNothingAndFails) {
  std::string random;
  // A fixed start value gives the same 4000 bytes on each run. Bits 16 to 23 are taken because the
  // low bits of such a generator repeat after a short period.
  unsigned state = 12345;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245 + 12345;
    random += static_cast<char>((state >> 16) & 0xff);
  }
  // Each pair is a content and a part of the message it must give. The last content has plausible
  // drawing commands after its binary bytes and must still be refused as a whole.
  const std::pair<std::string, std::string> cases[] = {
      {"", "is empty"},
      {" \r\n", "is empty"},
      {"IN;SP1;PA100,100;", "draws nothing"},
      {"Dear plotter, please draw a house.\n", "draws nothing"},
      {random, "is not a plotter stream"},
      {"%PDF-1.4\n\x01\x02\xff\xfe\x80\x81\x82\x90;:A 1,1 D A 9,9 U", "is not a plotter stream"},
  };
  for (const auto& [content, message] : cases) {
    const std::string stream = write("in.plt", content);
    EXPECT_EQ(run({stream}), 1) << message;
    EXPECT_NE(err_.str().find(message), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(dir_ / "in.svg")) << message;
    // With "-" as the stream the picture would go to standard output, so that must stay empty.
    EXPECT_EQ(run({"-"}, content), 1) << message;
    EXPECT_TRUE(out_.str().empty()) << message;
  }
}

TEST_F(QuilviewCli, WritesThePictureBesideTheStreamAndReportsSkips) {
  // Two items are skipped here, XY and the byte 0x01. Offsets count from 0: the five commands
  // before XY take 3 + 5 + 7 + 3 + 11 = 29 bytes, so XY stands at byte 29.
  const std::string stream = write("page.hpgl", "IN;SP 1;PA 0,0;PD;PA 100,100;XY;\x01PU;");
  EXPECT_EQ(run({stream}), 0);
  const std::string svg = read(dir_ / "page.svg");
  EXPECT_EQ(testing::XmlCheck::check(svg), "");
  EXPECT_NE(svg.find("<path stroke=\"black\" d=\"M0 0L100 100\"/>"), std::string::npos);
  EXPECT_NE(err_.str().find("hpgl stream, 2 item(s) skipped"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("at byte 29: unknown command XY"), std::string::npos) << err_.str();

  // Forced dialect, own pens, the picture on standard output.
  const std::string dm = write("page.plt", ";:EC1 P 2 A 10,10 D A 20,20 U @ ");
  // P 2 in the stream selects the second colour of the list, hence the teal stroke.
  EXPECT_EQ(run({dm, "--pens=navy,teal", "--out", "-", "--dialect", "dmpl"}), 0);
  EXPECT_NE(out_.str().find("<path stroke=\"teal\" d=\"M10 10L20 20\"/>"), std::string::npos)
      << out_.str();
  EXPECT_FALSE(fs::exists(dir_ / "page.svg.svg"));
  EXPECT_NE(err_.str().find("dmpl stream, 0 item(s) skipped"), std::string::npos);

  // Standard input in, standard output out.
  EXPECT_EQ(run({"-"}, "IN;SP 1;PA 5,5;PD;PA 6,6;"), 0);
  EXPECT_NE(out_.str().find("M5 5L6 6"), std::string::npos);
}

// The README shows docs/quilview/sample.svg as quilview's drawing of sample.hpgl: it must
// still be exactly that.
TEST_F(QuilviewCli, TheReadmePictureIsWhatQuilviewDraws) {
  const fs::path docs = fs::path(QUILLET_SOURCE_DIR) / "docs" / "quilview";
  const std::string stream = read(docs / "sample.hpgl");
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(run({(docs / "sample.hpgl").string(), "--out", "-"}), 0) << err_.str();
  // The comparison is byte for byte, so a mere change in how numbers or attributes are written
  // also calls for a new sample.svg.
  EXPECT_EQ(out_.str(), read(docs / "sample.svg"))
      << "redraw it: build/bin/quilview docs/quilview/sample.hpgl";
  EXPECT_NE(err_.str().find("0 item(s) skipped"), std::string::npos) << err_.str();
}

// Only the last extension of the file name gives way to .svg, so x.tar.gz becomes x.tar.svg. A
// leading dot starts a name and not an extension, and dots in directory names are left alone.
TEST_F(QuilviewCli, DefaultPictureName) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.hpgl", "a.svg"},        {"dir/p", "dir/p.svg"},    {"dir.x/p", "dir.x/p.svg"},
      {".hidden", ".hidden.svg"}, {"x.tar.gz", "x.tar.svg"}, {"out/.plot", "out/.plot.svg"},
  };
  for (const auto& [stream, svg] : cases) EXPECT_EQ(default_svg_path(stream), svg) << stream;
}

}  // namespace
}  // namespace quillet::viewer
