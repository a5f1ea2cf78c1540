// quilplot's arguments, its failures, its output file, and the shipped samples and glyphs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"
#include "plotter/batch/quilplot.h"
#include "viewer/viewer.h"

namespace quillet::plotter::testing {
namespace {

const std::filesystem::path source_dir = QUILLET_SOURCE_DIR;

// Binary mode keeps carriage returns and every other byte as they are. A file that cannot be
// opened gives an empty string, not an exception or a test failure.
std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(QuilplotArgs, ValuesDefaultsAndRefusals) {
  using Action = QuilplotArgs::Action;
  // With the drawing as the sole argument the parse succeeds, and the remaining options take the
  // defaults checked here.
  const QuilplotArgs plain = parse_quilplot_args({"--drawing", "HOUSE"});
  EXPECT_EQ(plain.action, Action::plot);
  EXPECT_EQ(plain.options.model, 1);
  EXPECT_EQ(plain.options.format, 1);
  EXPECT_EQ(plain.options.start_page, 1);
  EXPECT_FALSE(plain.options.paper);
  // Mixes the "--name=value" and "--name value" forms in one call. The lower-case paper key comes
  // back as 'B', and it is accepted because model 3 has a paper choice.
  const QuilplotArgs full =
      parse_quilplot_args({"--drawing=HOUSE", "--model", "3", "--format=7", "--start-page", "12",
                           "--paper", "b", "--out", "x.plt", "--data", "D"});
  EXPECT_EQ(full.action, Action::plot);
  EXPECT_EQ(full.options.model, 3);
  EXPECT_EQ(full.options.format, 7);
  EXPECT_EQ(full.options.start_page, 12);
  EXPECT_EQ(full.options.paper, 'B');
  // --all needs --svg-dir and takes no --drawing; the refusals below check both halves of that
  // rule.
  const QuilplotArgs all = parse_quilplot_args({"--all", "--svg-dir", "O", "--data", "D"});
  EXPECT_EQ(all.action, Action::plot) << all.error;
  EXPECT_TRUE(all.options.all);
  EXPECT_EQ(all.options.svg_dir, std::filesystem::path("O"));
  // A port may be a number, a COM name in either case, a device path or a file: target. Parsing
  // accepts a path without asking whether the device exists; that comes out when the plot is sent.
  for (const char* port : {"1", "2", "COM1", "com2", "/dev/ttyUSB0", "file:x.plt"}) {
    EXPECT_EQ(parse_quilplot_args({"--drawing", "X", "--port", port}).action, Action::plot) << port;
  }
  EXPECT_EQ(parse_quilplot_args({"--help"}).action, Action::help);
  EXPECT_EQ(parse_quilplot_args({"--version"}).action, Action::version);
  // Each entry is meant to be wrong in one way, so that the refusal can be put down to it. Models
  // 0 and 4 and format 8 lie just outside the ranges the other tests plot with, and start pages 0
  // and 100 are refused too.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--drawing"},
      {"--drawing", "TOOLONGNAME"},
      {"--drawing", "A/B"},
      {"--drawing", ".."},
      {"--drawing", "A B"},
      {"--drawing", "X", "--model", "4"},
      {"--drawing", "X", "--model", "0"},
      {"--drawing", "X", "--format", "8"},
      {"--drawing", "X", "--start-page", "0"},
      {"--drawing", "X", "--start-page", "100"},
      {"--drawing", "X", "--start-page", "-1"},
      {"--drawing", "X", "--paper", "B"},  // model 1 has no paper choice
      {"--drawing", "X", "--model", "2", "--paper", "C"},
      {"--drawing", "X", "--bogus"},
      {"--drawing", "X", "--port", "COM3"},
      {"--drawing", "X", "--data", ""},  // once ended the program with an exception
      {"--drawing", "X", "--default", ""},
      {"--drawing", "X", "--port", "3"},
      {"--drawing", "X", "--out", "-", "--svg", "-"},
      {"--all", "--data", "D"},
      {"--all", "--svg-dir", "O", "--drawing", "X"},
      {"--all", "--svg-dir", "O", "--out", "x.plt"},
      {"--drawing", "X", "--svg-dir", "O"},
  };
  for (const auto& args : wrong) {
    const QuilplotArgs r = parse_quilplot_args(args);
    EXPECT_EQ(r.action, Action::error) << ::testing::PrintToString(args);
    // An error without a message would leave the user with nothing but a status.
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(QuilplotRun, MissingDrawingGivesItsMessageStatusOneAndNoOutputFile) {
  platform::TempDir dir;
  // The data drive exists but is empty, so the run fails on the missing drawing and not on a
  // missing drive.
  std::filesystem::create_directories(dir.path() / "B");
  const std::string out = (dir.path() / "out.plt").string();
  const std::string data = (dir.path() / "B").string();
  const std::string def = dir.path().string();
  std::vector<std::string> args = {"quilplot",  "--drawing", "NOPE",  "--data", data,
                                   "--default", def,         "--out", out};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not grow or go away until
  // quilplot_main has returned. The array has no closing null pointer; its length is passed
  // instead.
  for (std::string& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStderr();
  const int status = quilplot_main(static_cast<int>(argv.size()), argv.data(), "test");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  // The name is padded to eight columns before the dash: NOPE takes four, four blanks fill it up,
  // and one more separates it from the dash.
  EXPECT_NE(err.find("NOPE     - DRAWING IS NOT ON THE DISKETTE IN YOUR DATA DRIVE"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "B"));
  EXPECT_FALSE(std::filesystem::exists(out));
  // A data drive that does not exist is a failure, not a crash.
  QuilplotOptions o;
  // Goes past the command line to run_batch_plot, which must report the missing folder through its
  // status and not by throwing.
  o.drawing = "NOPE";
  o.data_dir = dir.path() / "nowhere";
  o.default_dir = dir.path();
  EXPECT_EQ(run_batch_plot(o).status, 1);
}

TEST(QuilplotRun, OutputFileHoldsExactlyTheStream) {
  platform::TempDir dir;
  const std::string out = (dir.path() / "tutorial.plt").string();
  const std::string data = (source_dir / "data" / "B").string();
  const std::string def = (source_dir / "data").string();
  std::vector<std::string> args = {"quilplot", "--drawing", "TUTORIAL", "--data", data, "--default",
                                   def,        "--model",   "2",        "--out",  out};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(quilplot_main(static_cast<int>(argv.size()), argv.data(), "test"), 0);
  // The same plot made in memory. Options not set here keep their defaults, as do the arguments
  // left out above, so the two streams can be compared byte for byte.
  QuilplotOptions o;
  o.drawing = "TUTORIAL";
  o.data_dir = data;
  o.default_dir = def;
  o.model = 2;
  EXPECT_EQ(read_bytes(out), run_batch_plot(o).bytes);
  // Nothing but the output file is left in its directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(QuilplotRun, AFailedOutputLeavesNoFileBehind) {
  // The picture could be written, the stream could not: neither is left, nor any temporary.
  const std::string data = (source_dir / "data" / "B").string();
  const std::string def = (source_dir / "data").string();
  struct Case {
    const char* out;
    const char* svg;
  };
  // In each case one output points into a folder that does not exist while the other could be
  // written. Both orders are tried because the outputs are written one after the other, and the
  // one that succeeds must not stay behind alone.
  const Case cases[] = {{"missing/plot.plt", "plot.svg"}, {"plot.plt", "missing/plot.svg"}};
  for (const Case& c : cases) {
    // A fresh folder for each case, so that the emptiness check below sees the leavings of this
    // run alone.
    platform::TempDir dir;
    std::vector<std::string> args = {"quilplot",
                                     "--drawing",
                                     "TUTORIAL",
                                     "--data",
                                     data,
                                     "--default",
                                     def,
                                     "--out",
                                     (dir.path() / c.out).string(),
                                     "--svg",
                                     (dir.path() / c.svg).string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    const int status = quilplot_main(static_cast<int>(argv.size()), argv.data(), "test");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << c.out;
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    // An empty folder rules out the good output and any temporary file at once, whatever a
    // temporary may be called.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.out;
  }
}

TEST(QuilplotRun, SvgPictureDrawsThePensInTheDrawingsColours) {
  struct Case {
    const char* drawing;
    int model;
    std::vector<std::string> pens;  // expected stroke or lettering colours, pen 1 first
    std::vector<std::string> absent;
  };
  // The sample drawings differ in palette and resolution, which decide the pen colours. The absent
  // lists hold colours of the other palette, so a picture drawn with the wrong one fails even
  // where the two share a colour such as black.
  const std::vector<Case> cases = {
      {"TUTORIAL", 1, {"black", "green", "red", "brown"}, {"cyan", "magenta"}},     // palette 0
      {"SKYLINE", 3, {"black", "cyan", "magenta", "#c0c0c0"}, {"green", "brown"}},  // palette 1
      {"CIRCUIT", 2, {"black"}, {"green", "red", "cyan"}},  // high resolution, one pen
  };
  const std::string data = (source_dir / "data" / "B").string();
  const std::string def = (source_dir / "data").string();
  for (const Case& c : cases) {
    platform::TempDir dir;
    const std::string out = (dir.path() / "plot.plt").string();
    const std::string svg = (dir.path() / "plot.svg").string();
    std::vector<std::string> args = {"quilplot", "--drawing", c.drawing,
                                     "--data",   data,        "--default",
                                     def,        "--model",   std::to_string(c.model),
                                     "--out",    out,         "--svg",
                                     svg};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Without a successful run there is no picture to look into, so the test stops here.
    ASSERT_EQ(quilplot_main(static_cast<int>(argv.size()), argv.data(), "test"), 0) << c.drawing;
    const std::string picture = read_bytes(svg);
    ASSERT_EQ(picture.rfind("<?xml", 0), 0u) << c.drawing;
    EXPECT_NE(picture.find("</svg>"), std::string::npos) << c.drawing;
    for (const std::string& pen : c.pens) {
      // Looks for the colour as a whole attribute value, such as ="black", so it matches a stroke
      // or a fill alike but not a longer value that merely contains the word.
      EXPECT_NE(picture.find("=\"" + pen + "\""), std::string::npos) << c.drawing << pen;
    }
    for (const std::string& pen : c.absent) {
      EXPECT_EQ(picture.find("=\"" + pen + "\""), std::string::npos) << c.drawing << pen;
    }
    // The picture is of exactly the stream that was written.
    EXPECT_EQ(picture, viewer::render_svg(read_bytes(out),
                                          {viewer::Dialect::automatic,
                                           preview_pens(c.model == 2 ? 2 : 1,
                                                        std::string(c.drawing) == "SKYLINE")})
                           .svg);
  }
}

// A pseudo-terminal stands for a plotter on a serial adapter: quilplot writes its slave, a
// thread here reads the master (the pty's buffer is smaller than a plot).
struct PlotterPty {
  // Leaves slave empty if any step of setting up the terminal fails; the tests assert that it is
  // not before they plot. The reader starts in the body, when all members it uses have been
  // initialised.
  PlotterPty() {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave cannot be opened until grantpt and unlockpt have succeeded, so its name is not
    // handed out before that.
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
    reader = std::thread([this] {
      for (;;) {
        pollfd p{master, POLLIN, 0};
        // The wait is cut to 50 milliseconds so that the thread soon notices stop when no data
        // comes.
        const int ready = ::poll(&p, 1, 50);
        if (ready > 0 && (p.revents & POLLIN)) {
          char buf[4096];
          const ssize_t n = ::read(master, buf, sizeof buf);
          if (n > 0) {
            std::lock_guard<std::mutex> lock(mutex);
            got.append(buf, static_cast<std::size_t>(n));
            // Goes straight back to poll after a successful read, so waiting data is drained
            // before stop is looked at.
            continue;
          }
        }
        // The sole way out of the loop. A hangup after quilplot closes the slave does not end the
        // thread.
        if (stop) return;
      }
    });
  }
  // The order matters: the thread must be told to stop and joined before the descriptor it polls
  // is closed, and a std::thread destroyed while still joinable would terminate the program.
  ~PlotterPty() {
    stop = true;
    reader.join();
    if (master >= 0) ::close(master);
  }
  // What arrived, once `count` bytes came or the deadline passed.
  std::string received(std::size_t count) {
    // The deadline turns lost bytes into a failed comparison that shows what did arrive, where
    // waiting for the count alone would hang the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      {
        // The lock is held for this inner block only, so the reader can append while this thread
        // sleeps.
        std::lock_guard<std::mutex> lock(mutex);
        if (got.size() >= count || std::chrono::steady_clock::now() > deadline) return got;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  int master = -1;
  std::string slave;
  // Atomic because the destructor sets it while the reader thread is reading it.
  std::atomic<bool> stop{false};
  std::mutex mutex;
  // Shared between the reader and received(), so it is touched only with mutex held.
  std::string got;
  std::thread reader;
};

// Takes its arguments by value, so it owns the strings argv points to. The program name has to be
// inserted first: an insertion after argv was filled could move the strings and leave its pointers
// dangling.
int run_quilplot(std::vector<std::string> args) {
  args.insert(args.begin(), "quilplot");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return quilplot_main(static_cast<int>(argv.size()), argv.data(), "test");
}

TEST(QuilplotRun, PortAndDeviceOutputsTakeTheStreamAsItIs) {
  const std::string data = (source_dir / "data" / "B").string();
  const std::string def = (source_dir / "data").string();
  QuilplotOptions o;
  o.drawing = "TUTORIAL";
  o.data_dir = data;
  o.default_dir = def;
  // The reference for each output below. Model and format stay at their defaults here and in the
  // arguments, so the runs must produce this same stream.
  const std::string stream = run_batch_plot(o).bytes;
  ASSERT_FALSE(stream.empty());
  const std::vector<std::string> plot = {"--drawing", "TUTORIAL", "--data", data, "--default", def};
  // Returns a copy of the common arguments with more added, leaving plot unchanged for the next
  // run.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = plot;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  {
    // --port to a serial device: every byte arrives unchanged, and nothing goes to stdout.
    PlotterPty pty;
    ASSERT_FALSE(pty.slave.empty());
    ::testing::internal::CaptureStdout();
    const int status = run_quilplot(with({"--port", pty.slave}));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(status, 0);
    // Waits for as many bytes as the stream has, since the reader may still be collecting when
    // quilplot returns. Any change on the way, such as a carriage return turned into a newline,
    // would fail the comparison.
    EXPECT_EQ(pty.received(stream.size()), stream);
  }
  {
    // --out naming a device writes through it; renaming over it would replace the node.
    PlotterPty pty;
    ASSERT_FALSE(pty.slave.empty());
    EXPECT_EQ(run_quilplot(with({"--out", pty.slave})), 0);
    EXPECT_EQ(pty.received(stream.size()), stream);
    // Checks that the node is still a device, which it would not be had a finished file been
    // renamed into its place.
    EXPECT_TRUE(std::filesystem::is_character_file(pty.slave));
  }
  {
    // file: ports take the stream too; a port that is not there fails the run, and the
    // stream written with --out is kept: it is complete whatever the plotter does.
    platform::TempDir dir;
    const std::string captured = (dir.path() / "captured.plt").string();
    EXPECT_EQ(run_quilplot(with({"--port", "file:" + captured})), 0);
    EXPECT_EQ(read_bytes(captured), stream);
    const std::string out = (dir.path() / "out.plt").string();
    ::testing::internal::CaptureStderr();
    // Two outputs in one run, of which the port fails. Unlike a failed picture, which takes the
    // stream file with it, a failed port leaves the file, and the message tells the user where it
    // is.
    const int status =
        run_quilplot(with({"--out", out, "--port", (dir.path() / "no-such-tty").string()}));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("no-such-tty is not there"), std::string::npos) << err;
    EXPECT_NE(err.find("the stream is kept in " + out), std::string::npos) << err;
    EXPECT_EQ(read_bytes(out), stream);
  }
}

TEST(ShippedSamples, GeneratorReproducesTheCommittedFilesByteForByte) {
  platform::TempDir dir;
  // The command goes through the shell, so both paths are quoted in case they contain spaces.
  const std::string command =
      std::string("\"") + QUILLET_MAKE_SAMPLES + "\" \"" + dir.path().string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::filesystem::path data = source_dir / "data";
  // Relative names of the generated files, kept for the check in the other direction.
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!e.is_regular_file()) continue;
    const std::filesystem::path rel = std::filesystem::relative(e.path(), dir.path());
    made.push_back(rel.string());
    // read_bytes gives an empty string for a committed file that is missing, so a generated file
    // with content fails here if it has no counterpart.
    EXPECT_EQ(read_bytes(e.path()), read_bytes(data / rel)) << rel;
  }
  // The first loop finds files that differ or were not committed; this one finds files on drive B
  // that the generator no longer makes.
  for (const auto& e : std::filesystem::recursive_directory_iterator(data / "B")) {
    const std::string rel = std::filesystem::relative(e.path(), data).string();
    EXPECT_NE(std::find(made.begin(), made.end(), rel), made.end()) << rel << " not generated";
  }
  EXPECT_EQ(made.size(), 19u);  // ITEXT.INT and the 18 files of drive B
}

// Walks a glyph's strokes: every entry draws something, stays inside its cell and comes back
// to the point it started from (as the plotter's own label leaves the pen), and the
// high-resolution glyph is the medium one twice as wide.
TEST(ShippedSamples, GlyphTableHasAllSeventyTwoGlyphsClosedInTheirCells) {
  // Entries 1 to 36 are the medium-resolution glyphs and 37 to 72 the high-resolution ones in the
  // same order, so entry n pairs with entry n + 36.
  const GlyphTable table = glyph_table_from_records(read_bytes(source_dir / "data" / "ITEXT.INT"));
  // Positions are relative to the glyph's starting point, with y growing downwards. The extents
  // begin at 0 because the starting point itself counts as visited.
  struct Walk {
    int x = 0, y = 0, min_x = 0, max_x = 0, min_y = 0, max_y = 0, drawn = 0;
    std::vector<std::pair<int, int>> pen_down_moves;
  };
  // Follows one stroke string. "BM+1,-2R3" first moves to (1,-2) with the pen up, then draws to
  // (4,-2): drawn is 1, max_x is 4, min_y is -2 and pen_down_moves holds just (3,0).
  auto walk = [](const std::string& text) {
    Walk w;
    std::size_t i = 0;
    bool blank = false;
    // Reads an optional sign and digits at i and moves i past them; with no digits there it
    // returns 0.
    auto number = [&]() {
      int sign = 1, v = 0;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
      // The cast is needed because isdigit is undefined for a negative char.
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        v = v * 10 + (text[i++] - '0');
      }
      return sign * v;
    };
    while (i < text.size()) {
      const char c = text[i++];
      // B is a prefix and no move of its own: it lifts the pen for the next command, after which
      // blank is cleared.
      if (c == 'B') {
        blank = true;
        continue;
      }
      int dx = 0, dy = 0;
      // Both numbers are taken as offsets from the current point, signed or not.
      if (c == 'M') {
        dx = number();
        ++i;  // ","
        dy = number();
      } else {
        const int n = number();
        switch (c) {
          case 'U':
            dy = -n;
            break;
          case 'D':
            dy = n;
            break;
          case 'L':
            dx = -n;
            break;
          case 'R':
            dx = n;
            break;
          // The four diagonals move n along both axes: E goes up and right, F down and right, G
          // down and left, H up and left.
          case 'E':
            dx = n, dy = -n;
            break;
          case 'F':
            dx = n, dy = n;
            break;
          case 'G':
            dx = -n, dy = n;
            break;
          case 'H':
            dx = -n, dy = -n;
            break;
          // An unknown letter fails the test but moves nothing, so the walk goes on to the end of
          // the string.
          default:
            ADD_FAILURE() << "command " << c << " in " << text;
        }
      }
      if (!blank) w.pen_down_moves.push_back({dx, dy}), ++w.drawn;
      blank = false;
      w.x += dx, w.y += dy;
      // Updated after pen-up moves as well, so even a blank move has to stay inside the cell.
      w.min_x = std::min(w.min_x, w.x), w.max_x = std::max(w.max_x, w.x);
      w.min_y = std::min(w.min_y, w.y), w.max_y = std::max(w.max_y, w.y);
    }
    return w;
  };
  for (int n = 1; n <= 36; ++n) {
    const Walk medium = walk(table.entry(n));
    const Walk high = walk(table.entry(n + 36));
    EXPECT_GT(medium.drawn, 0) << n;
    // The end point must equal the start, or the pen would be left displaced after the glyph.
    EXPECT_EQ(medium.x, 0) << n;
    EXPECT_EQ(medium.y, 0) << n;
    // The medium cell spans x from 0 to 4 and y from -6 to 0, that is 5 by 7 points with the start
    // at its lower left corner.
    EXPECT_GE(medium.min_x, 0) << n;
    EXPECT_LE(medium.max_x, 4) << n;
    EXPECT_GE(medium.min_y, -6) << n;
    EXPECT_LE(medium.max_y, 0) << n;
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(high.pen_down_moves.size(), medium.pen_down_moves.size()) << n;
    for (std::size_t m = 0; m < high.pen_down_moves.size(); ++m) {
      // Only x is doubled: a medium stroke of (2,-2) has to appear as (4,-2), and a vertical one
      // of (0,-6) stays as it is.
      EXPECT_EQ(high.pen_down_moves[m].first, 2 * medium.pen_down_moves[m].first) << n;
      EXPECT_EQ(high.pen_down_moves[m].second, medium.pen_down_moves[m].second) << n;
    }
  }
}

}  // namespace
}  // namespace quillet::plotter::testing

namespace quillet::plotter::testing {
namespace {

// Runs quilplot on a sample drawing with extra arguments; the status and what it said.
struct RunResult {
  int status;
  std::string err;
};
// Told apart from the one-argument overload by the data folder. It supplies drawing, data and
// default itself and captures standard error alone, so extra holds just what a test varies.
RunResult run_quilplot(std::vector<std::string> extra, const std::string& data) {
  std::vector<std::string> args = {"quilplot",
                                   "--drawing",
                                   "TUTORIAL",
                                   "--data",
                                   data,
                                   "--default",
                                   (source_dir / "data").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStderr();
  const int status = quilplot_main(static_cast<int>(argv.size()), argv.data(), "test");
  return {status, ::testing::internal::GetCapturedStderr()};
}

TEST(QuilplotOutputs, KeepPermissionsFollowLinksAndSayWhyAWriteFailed) {
  const std::string data = (source_dir / "data" / "B").string();
  platform::TempDir dir;
  const auto at = [&](const char* name) { return dir.path() / name; };

  // An existing output keeps its permissions; an output that is a link replaces the file behind
  // it; a name as long as the host allows works.
  write_file(at("plot.plt"), "old");
  // Narrower than what a newly created file usually gets, so an output that was replaced without
  // carrying the permissions over would show.
  std::filesystem::permissions(
      at("plot.plt"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  write_file(at("real.svg"), "old picture");
  // The target is a relative name, resolved from the folder of the link and not from the working
  // directory.
  std::filesystem::create_symlink("real.svg", at("link.svg"));
  // 251 letters and ".plt" make 255 bytes, the usual limit for one file name on Linux. A temporary
  // name made by adding to the full output name would be too long to create.
  const std::string longest = (dir.path() / (std::string(251, 'p') + ".plt")).string();
  RunResult r =
      run_quilplot({"--out", at("plot.plt").string(), "--svg", at("link.svg").string()}, data);
  ASSERT_EQ(r.status, 0) << r.err;
  // Masked with perms::all so that only the read, write and execute bits are compared.
  EXPECT_EQ(std::filesystem::status(at("plot.plt")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(std::filesystem::is_symlink(at("link.svg")));
  EXPECT_NE(read_bytes(at("real.svg")).find("<svg"), std::string::npos);
  r = run_quilplot({"--out", longest}, data);
  EXPECT_EQ(r.status, 0) << r.err;
  // Both runs used the default model and format, so the two files must hold the same stream.
  EXPECT_EQ(read_bytes(longest), read_bytes(at("plot.plt")));

  // The stream cannot be written (a directory stands in its place): the earlier picture is
  // still there byte for byte, and the message says why.
  std::filesystem::create_directory(at("dir.plt"));
  write_file(at("real.svg"), "the picture before");
  // The picture could be written and the stream could not, so the old content of real.svg has to
  // survive the failed run.
  r = run_quilplot({"--svg", at("real.svg").string(), "--out", at("dir.plt").string()}, data);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("dir.plt: is a directory"), std::string::npos) << r.err;
  EXPECT_EQ(read_bytes(at("real.svg")), "the picture before");

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(e.path().filename().string());
  }
  // The five are plot.plt, real.svg, link.svg, the long name and dir.plt.
  EXPECT_EQ(names.size(), 5u) << "a temporary file was left behind";
}

TEST(QuilplotOutputs, ALinkPlantedWhereATemporaryFileMightGoIsNeverFollowed) {
  const std::string data = (source_dir / "data" / "B").string();
  platform::TempDir dir;
  write_file(dir.path() / "victim", "not to be touched");
  // The fixed temporary name an earlier quilplot used, and names of the writer's own pattern.
  for (const char* name :
       {"plot.plt.quilplot-tmp1", ".plot.plt.qlt-000000", ".plot.pl.qlt-aaaaaa"}) {
    // Each link leads to victim, so a writer that opened one of these names and followed it would
    // change that file's content.
    std::filesystem::create_symlink(dir.path() / "victim", dir.path() / name);
  }
  const RunResult r = run_quilplot({"--out", (dir.path() / "plot.plt").string()}, data);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(dir.path() / "victim"), "not to be touched");
  // The output has to be a file of its own; a link here would mean that one of the planted ones
  // had been renamed into place.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "plot.plt"));
}

TEST(QuilplotOutputs, AnOutputNeverReplacesAnInputOfThePlot) {
  platform::TempDir dir;
  // Works on a copy of the drive, so that a run which did overwrite a page row or text file would
  // not damage the samples.
  std::filesystem::copy(source_dir / "data" / "B", dir.path() / "B");
  const std::filesystem::path row = dir.path() / "B" / "TUTORIAL.P01";
  const std::string before = read_bytes(row);
  // One of each kind of input: a page row file, a text file and the glyph table. The glyph table
  // is refused even though these runs use the default model, whose HP-GL stream does its own
  // lettering.
  for (const std::filesystem::path& out :
       {row, dir.path() / "B" / "TUTORIAL.T01", source_dir / "data" / "ITEXT.INT"}) {
    const RunResult r = run_quilplot({"--out", out.string()}, (dir.path() / "B").string());
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_NE(r.err.find("is an input of the plot"), std::string::npos) << r.err;
  }
  EXPECT_EQ(read_bytes(row), before);
}

TEST(QuilplotOutputs, ConcurrentRunsOfOneOutputNeverMix) {
  const std::string data = (source_dir / "data" / "B").string();
  platform::TempDir dir;
  const std::string out = (dir.path() / "plot.plt").string();
  // The two models speak different plotter languages, so their streams differ and a mixture would
  // match neither.
  ASSERT_EQ(run_quilplot({"--out", out, "--model", "1"}, data).status, 0);
  const std::string model_1 = read_bytes(out);
  ASSERT_EQ(run_quilplot({"--out", out, "--model", "3"}, data).status, 0);
  const std::string model_3 = read_bytes(out);
  // The built program, two at a time, many times: the file is always one run's whole stream.
  for (int round = 0; round < 20; ++round) {
    std::vector<pid_t> children;
    for (const char* model : {"1", "3"}) {
      // Separate processes are used so that the two runs really overlap. If the program cannot be
      // started the child leaves with 127 through _exit, which skips the exit handlers inherited
      // from the test, and the status check below fails.
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::execl(QUILLET_QUILPLOT, "quilplot", "--drawing", "TUTORIAL", "--data", data.c_str(),
                "--default", (source_dir / "data").c_str(), "--model", model, "--out", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
      }
      children.push_back(pid);
    }
    // Both children must have ended before the file is read, so that it holds the final result of
    // the round.
    for (const pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string got = read_bytes(out);
    // Either run may finish last, so both streams are accepted, but only whole.
    EXPECT_TRUE(got == model_1 || got == model_3) << "round " << round;
  }
  // After all the rounds just the output remains, so no run has left a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace quillet::plotter::testing

namespace quillet::plotter::testing {
namespace {

struct Captured {
  // Starts at -1, which none of the tests expects as a status.
  int status = -1;
  std::string out;
  std::string err;
};

// Catches both output streams of one run. It adds no drawing or folders, so args must hold
// everything but the program name.
Captured run_captured(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Captured r;
  r.status = run_quilplot(args);
  r.out = ::testing::internal::GetCapturedStdout();
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

// What a user reads when a run goes wrong: the drive, the port, the page row file, the glyph
// table, a wrong argument, each in plain words with the status it ends in.
TEST(QuilplotMessages, EachFailureSaysWhatIsWrongInPlainWords) {
  platform::TempDir dir;
  // Serves as a default drive that exists but has no ITEXT.INT.
  std::filesystem::create_directories(dir.path() / "empty");
  const std::string data = (source_dir / "data" / "B").string();
  const std::string def = (source_dir / "data").string();
  const std::string nowhere = (dir.path() / "nowhere").string();
  const std::string empty = (dir.path() / "empty").string();
  // The message is the whole of standard error, newline included, so an extra line fails the case
  // as much as a wrong word.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 stands for wrong arguments, 1 for a run that failed and 0 for a plot made, even with
  // a warning. In the second case a row file covers four pages, so page 9 is in row (9 - 1) / 4 +
  // 1 = 3, which is why HOUSE13.P03 is named.
  const Case cases[] = {
      {{"--drawing", "TUTORIAL", "--data", nowhere, "--default", def},
       1,
       "quilplot: drive B (" + nowhere + ") is not there\n"},
      {{"--drawing", "HOUSE13", "--data", data, "--default", def, "--start-page", "9"},
       1,
       "quilplot: plot abandoned at page 9: its page row file HOUSE13.P03 is missing (the "
       "drawing's page rows: 01; pages 1 to 4 are row 01, 5 to 8 row 02, ...)\n"},
      {{"--drawing", "NOPE", "--data", data, "--default", def},
       1,
       "quilplot: NOPE     - DRAWING IS NOT ON THE DISKETTE IN YOUR DATA DRIVE\n"},
      {{"--drawing", "HOUSE13", "--data", data, "--default", def, "--port", "COM3"},
       2,
       "quilplot: COM3 is not a port: use 1, 2, COM1, COM2 or a device path (quilplot --help "
       "lists the options)\n"},
      {{"--drawing", "HOUSE13", "--data", data, "--default", def, "--port", nowhere + "/tty"},
       1,
       "quilplot: " + nowhere +
           "/tty is not there: no such file or directory: is the "
           "plotter's cable or adapter plugged in?\n"},
      {{"--bogus"}, 2, "quilplot: unknown argument: --bogus (quilplot --help lists the options)\n"},
      {{"--drawing", "HOUSE13", "--data", data, "--default", empty, "--model", "3", "--out",
        (dir.path() / "h.dmpl").string()},
       0,
       "quilplot: warning: ITEXT.INT is not on the default drive (" + empty +
           "): the drawing's glyphs are left out of the DM/PL stream\n"},
      {{"--drawing", "HOUSE13", "--data", data, "--default", empty, "--out",
        (dir.path() / "h.hpgl").string()},
       0,
       ""},  // HP-GL letters glyphs itself: no warning
  };
  for (const Case& c : cases) {
    const Captured r = run_captured(c.args);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.message) << ::testing::PrintToString(c.args);
  }
}

// "-" is standard output for --out and --svg, never a file named "-".
TEST(QuilplotMessages, DashIsStandardOutput) {
  platform::TempDir dir;
  const std::string data = (source_dir / "data" / "B").string();
  const std::string def = (source_dir / "data").string();
  const std::vector<std::string> plot = {"--drawing", "HOUSE13", "--data", data, "--default", def};
  QuilplotOptions o;
  o.drawing = "HOUSE13";
  o.data_dir = data;
  o.default_dir = def;
  const std::string stream = run_batch_plot(o).bytes;
  // The working directory belongs to the whole process. It moves to the empty folder so that a
  // file wrongly named "-" would turn up there, and it is put back at the end, before that folder
  // is removed and other tests run.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::vector<std::string> args = plot;
  args.insert(args.end(), {"--out", "-"});
  Captured r = run_captured(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, stream);
  args = plot;
  // With the picture on standard output the stream has to go elsewhere; arguments that send both
  // to "-" are refused.
  args.insert(args.end(), {"--svg", "-", "--out", "h.plt"});
  r = run_captured(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("<?xml")) << "the picture, not the stream";
  EXPECT_NE(r.out.find("</svg>"), std::string::npos);
  EXPECT_EQ(read_bytes(dir.path() / "h.plt"), stream);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
  std::filesystem::current_path(here);
}

// --all: every drawing, every page that draws, a picture each and the index; a damaged
// drawing is said in the index and the status, the others are drawn all the same.
TEST(QuilplotArchive, EveryDrawingEveryPageAndAnIndex) {
  platform::TempDir dir;
  const std::filesystem::path data = dir.path() / "B";
  std::filesystem::create_directories(data);
  // A copy, because damaged files are added to the drive further down.
  for (const auto& e : std::filesystem::directory_iterator(source_dir / "data" / "B")) {
    std::filesystem::copy_file(e.path(), data / e.path().filename());
  }
  const std::string def = (source_dir / "data").string();
  const std::filesystem::path out = dir.path() / "pictures";
  Captured r =
      run_captured({"--all", "--data", data.string(), "--default", def, "--svg-dir", out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("5 drawing(s), 27 page(s) drawn to"), std::string::npos) << r.err;
  const std::string index = read_bytes(out / "index.html");
  for (const char* name : {"CIRCUIT", "HOUSE13", "OLDPLAN", "SKYLINE", "TUTORIAL"}) {
    EXPECT_NE(index.find(std::string("<h2>") + name + "</h2>"), std::string::npos) << name;
    EXPECT_TRUE(std::filesystem::exists(out / (std::string(name) + "-p1.svg"))) << name;
  }
  // Row 01 covers pages 1 to 4. Pages that draw nothing are listed as blank and do not count among
  // the pages drawn.
  EXPECT_NE(index.find("<li>Pages: 1 (blank: 2, 3, 4)</li>"), std::string::npos) << "HOUSE13";
  EXPECT_NE(index.find("row 01, line 1: CIRCUIT: A HIGH RESOLUTION DRAWING"), std::string::npos);
  EXPECT_NE(index.find("Resolution: medium resolution, four colours"), std::string::npos);
  EXPECT_EQ(viewer::render_svg(read_bytes(out / "SKYLINE-p9.svg")).dialect, viewer::Dialect::hpgl)
      << "a picture, whatever it reads as";

  // A damaged drawing: a text file without its page row file, and a page row file that is a
  // folder. Both are named; the other drawings are drawn as before.
  std::filesystem::copy_file(data / "TUTORIAL.T01", data / "BROKEN.T01");
  std::filesystem::create_directories(data / "BROKEN.T02");
  std::filesystem::create_directories(data / "BROKEN.P02");
  r = run_captured({"--all", "--data", data.string(), "--default", def, "--svg-dir", out.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  // The damaged drawing raises the number of drawings from 5 to 6, while the pages stay at 27
  // because it adds no picture.
  EXPECT_NE(r.err.find("6 drawing(s), 27 page(s)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("BROKEN: row 01: BROKEN.T01 has no page row file BROKEN.P01"),
            std::string::npos)
      << r.err;
  const std::string damaged = read_bytes(out / "index.html");
  EXPECT_NE(damaged.find("<h2>BROKEN</h2>"), std::string::npos);
  // The folder BROKEN.P02 stands where row 02 is expected, and that row begins at page 5, hence
  // the page named in the index.
  EXPECT_NE(damaged.find("class=\"problem\">page 5: "), std::string::npos) << damaged;

  // No drive: a message, status 1.
  r = run_captured({"--all", "--data", (dir.path() / "none").string(), "--svg-dir", out.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not there"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quillet::plotter::testing
