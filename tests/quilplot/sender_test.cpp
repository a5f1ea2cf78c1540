// quilplot --port as a user watches and stops it: the built program sending to a plotter on a
// pseudo-terminal, stopped by Ctrl-C or SIGTERM, stalled, unplugged; and its live line.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/fake_host.h"
#include "platform/serial_port.h"
#include "plotter/batch/batch_plot.h"
#include "plotter/batch/sender.h"
#include "tests/support/plotter_stand_in.h"

namespace quillet::plotter {
namespace {

namespace fs = std::filesystem;
using quillet::testing::PlotterStandIn;
using namespace std::chrono_literals;

const fs::path source_dir = QUILLET_SOURCE_DIR;

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The built quilplot in a process of its own, its standard error in a file.
class Quilplot {
 public:
  Quilplot(const std::vector<std::string>& args, const fs::path& err) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(e, 2);
      std::vector<std::string> all = {QUILLET_QUILPLOT};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Quilplot() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  void signal(int s) const { ::kill(pid_, s); }
  // The exit status, or -1 when the program is still running after `within`.
  int wait(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (status_ < 0 && std::chrono::steady_clock::now() < deadline) {
      int raw = 0;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// The device under the line, standing in for a plotter: its queue empties at a pace of its own
// on the line's clock (25 ms of it each pause, 2 ms of real time), it raises a signal in the
// sender when a given count of bytes has come (as a Ctrl-C in the middle of a plot), stalls
// (drops CTS and stops reading) or is unplugged at a given count.
struct PlotterState {
  std::string received;
  std::size_t signal_at = std::string::npos;
  int signal = SIGINT;
  std::size_t stall_at = std::string::npos;
  std::size_t unplug_at = std::string::npos;
  bool stalled = false;
  bool unplugged = false;
  bool discarded = false;
  bool closed = false;
};

class PacedDevice final : public platform::LineDevice {
 public:
  explicit PacedDevice(PlotterState& s) : s_(s) {}
  int clear_to_send() override { return s_.stalled ? 0 : 1; }
  long write_some(const char* bytes, std::size_t count) override {
    if (s_.unplugged) return -EIO;
    s_.received.append(bytes, count);
    queue_ += count;
    const std::size_t n = s_.received.size();
    if (n >= s_.stall_at) s_.stalled = true;
    if (n >= s_.unplug_at) s_.unplugged = true;
    if (n >= s_.signal_at) {
      s_.signal_at = std::string::npos;
      ::raise(s_.signal);
    }
    return static_cast<long>(count);
  }
  long queued() override { return static_cast<long>(queue_); }
  std::chrono::milliseconds now() override { return now_; }
  int pause(platform::LineWaitReason, std::chrono::milliseconds most) override {
    std::this_thread::sleep_for(2ms);
    now_ += most;
    if (!s_.stalled) queue_ -= std::min<std::size_t>(queue_, 100);
    return s_.unplugged ? -EIO : 0;
  }
  void discard() override {
    queue_ = 0;
    s_.discarded = true;
  }
  int close() override {
    s_.closed = true;
    return 0;
  }

 private:
  PlotterState& s_;
  std::size_t queue_ = 0;
  std::chrono::milliseconds now_{0};
};

BatchPlot plot_of(const std::string& drawing, int model) {
  QuilplotOptions o;
  o.drawing = drawing;
  o.data_dir = source_dir / "data" / "B";
  o.default_dir = source_dir / "data";
  o.model = model;
  return run_batch_plot(o);
}

std::string stream_of(const std::string& drawing, int model) {
  return plot_of(drawing, model).bytes;
}

SendOutcome send_to(PlotterState& plotter, const std::string& stream, bool dmpl,
                    std::vector<SendProgress>* seen = nullptr,
                    const std::vector<PageMark>& pages = {}) {
  std::function<void(const SendProgress&)> show;
  if (seen != nullptr) show = [seen](const SendProgress& p) { seen->push_back(p); };
  return send_watched(
      [&plotter] {
        return std::make_unique<platform::SerialLine>(std::make_unique<PacedDevice>(plotter),
                                                      "/dev/ttyPLOTTER", false);
      },
      "/dev/ttyPLOTTER", stream, pages, dmpl, show);
}

// Ctrl-C and SIGTERM stop the plotter after the line in flight: whole lines of the stream, then
// the pen lifted and put away in the stream's dialect.
TEST(Sender, ASignalStopsAfterTheLineAndPutsThePenAway) {
  struct Case {
    int signal;
    int model;
    const char* put_away;
  };
  for (const Case& c : {Case{SIGINT, 1, "PU;\rSP;\r"}, Case{SIGTERM, 2, "PU;\rSP;\r"},
                        Case{SIGINT, 3, "U \r@ \r"}}) {
    const std::string stream = stream_of("TUTORIAL", c.model);
    PlotterState plotter;
    plotter.signal_at = 300;
    plotter.signal = c.signal;
    const SendOutcome outcome = send_to(plotter, stream, c.model == 3);
    EXPECT_EQ(outcome.end, SendOutcome::End::stopped) << c.model;
    EXPECT_EQ(outcome.signal, c.signal);
    const std::string& got = plotter.received;
    ASSERT_TRUE(got.ends_with(c.put_away)) << got;
    const std::string sent = got.substr(0, got.size() - std::string(c.put_away).size());
    EXPECT_GE(sent.size(), 300u);
    EXPECT_LT(sent.size(), 400u) << "the line in flight, then the stop";
    EXPECT_EQ(stream.substr(0, sent.size()), sent);
    EXPECT_TRUE(sent.ends_with("\r")) << "whole lines";
    EXPECT_NE(outcome.message.find(c.signal == SIGINT ? "stopped by Ctrl-C" : "stopped by SIGTERM"),
              std::string::npos)
        << outcome.message;
    EXPECT_NE(outcome.message.find("the pen lifted and put away"), std::string::npos);
    EXPECT_TRUE(plotter.closed);
    EXPECT_FALSE(plotter.discarded);
  }
}

// A plotter that takes nothing more when the stop comes: a few seconds, then what is queued is
// discarded and the outcome says so.
TEST(Sender, AStalledLineIsDiscardedOnTheStop) {
  const std::string stream = stream_of("SKYLINE", 1);
  PlotterState plotter;
  plotter.stall_at = 500;
  plotter.signal_at = 500;
  const auto start = std::chrono::steady_clock::now();
  const SendOutcome outcome = send_to(plotter, stream, false);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(outcome.end, SendOutcome::End::stopped);
  EXPECT_NE(outcome.message.find("what was queued was discarded"), std::string::npos)
      << outcome.message;
  EXPECT_TRUE(plotter.discarded);
  EXPECT_TRUE(plotter.closed);
  EXPECT_LT(took, 6s);
  EXPECT_GE(took, 2s) << "the line had its few seconds";
}

// An unplugged plotter fails the send with what was sent; a full send reports its progress
// line by line and ends sent.
TEST(Sender, UnpluggedFailsAndAFullSendIsSent) {
  const std::string stream = stream_of("TUTORIAL", 1);
  PlotterState unplugged;
  unplugged.unplug_at = 600;
  SendOutcome outcome = send_to(unplugged, stream, false);
  EXPECT_EQ(outcome.end, SendOutcome::End::failed);
  EXPECT_NE(outcome.message.find(" bytes sent)"), std::string::npos) << outcome.message;
  EXPECT_TRUE(unplugged.closed);

  PlotterState plotter;
  std::vector<SendProgress> seen;
  const BatchPlot four = plot_of("TUTORIAL", 1);
  outcome = send_to(plotter, four.bytes, false, &seen, four.pages);
  EXPECT_EQ(outcome.end, SendOutcome::End::sent) << outcome.message;
  EXPECT_EQ(plotter.received, stream);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().sent, stream.size());
  EXPECT_EQ(seen.back().total, stream.size());
  ASSERT_FALSE(four.pages.empty());
  EXPECT_EQ(seen.back().page, four.pages.back().page) << "the page of the last line";
  EXPECT_EQ(seen.back().colour_pass, four.pages.back().colour_pass);
}

// The built quilplot on the pseudo-terminal plotter: sent to the end, status 0, and nothing
// said when standard error is no terminal. (A pseudo-terminal holds the whole of a sample
// stream, so the stops are tested on the paced device above.)
TEST(Sender, TheBuiltProgramSendsQuietly) {
  platform::TempDir dir;
  const std::string stream = stream_of("TUTORIAL", 1);
  PlotterStandIn plotter(PlotterStandIn::Pace::full_speed);
  ASSERT_FALSE(plotter.port().empty());
  const fs::path err = dir.path() / "err.txt";
  Quilplot run({"--drawing", "TUTORIAL", "--data", (source_dir / "data" / "B").string(),
                "--default", (source_dir / "data").string(), "--port", plotter.port()},
               err);
  EXPECT_EQ(run.wait(30s), 0) << read_file(err);
  EXPECT_TRUE(plotter.wait_for(stream.size(), 20s));
  EXPECT_EQ(plotter.received(), stream);
  EXPECT_EQ(read_file(err), "");
}

TEST(SenderLine, ProgressAndPutAway) {
  SendProgress p;
  p.total = 14400;
  EXPECT_EQ(progress_text(p), "no pen, 0 of 14400 bytes (0%), about 1:00 left at 2400 baud");
  p.sent = 7200;
  p.page = 2;
  p.pen = 3;
  p.cts_wait_seconds = 12.7;
  p.colour_pass = 1;
  EXPECT_EQ(progress_text(p),
            "page 2, colour pass 1, pen 3, 7200 of 14400 bytes (50%), about 0:30 left at 2400 "
            "baud, waiting for the plotter (CTS) 12 s");
  EXPECT_EQ(put_away_lines(false, false), "PU;\rSP;\r");
  EXPECT_EQ(put_away_lines(false, true), "\x03\rPU;\rSP;\r");
  EXPECT_EQ(put_away_lines(true, false), "U \r@ \r");
}

}  // namespace
}  // namespace quillet::plotter
