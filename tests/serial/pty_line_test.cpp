// The serial line on real pseudo-terminals, against a plotter stand-in: every byte through with
// its top bit cleared, two opens in a row, settings given back at close and on a signal, a
// stalled plotter left by Esc, an unplugged one reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/failure.h"
#include "platform/file_writer.h"
#include "platform/plotter_channel.h"
#include "platform/serial_port.h"
#include "tests/support/plotter_stand_in.h"

namespace quillet::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using namespace std::chrono_literals;
using quillet::testing::PlotterStandIn;

// The port's settings as another opener of the device sees them.
termios settings_of(const std::string& port) {
  termios t{};
  const int fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(fd, 0) << port;
  if (fd >= 0) {
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
  }
  return t;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b);
}

int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A plotter stream of about `size` bytes in lines of HP-GL, with bytes that have the top bit set
// in some labels.
std::string generated_stream(std::size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i) {
    s += "PA" + std::to_string(i % 10000) + "," + std::to_string((i * 7) % 10000) + ";\r";
    if (i % 50 == 0) s += "LB\xc4\xe9\x03\r";
  }
  return s;
}

// Sends `stream` one line (up to each carriage return) at a time, as the plotter program does.
void send_lines(PlotterChannel& channel, const std::string& stream) {
  for (std::size_t at = 0; at < stream.size();) {
    std::size_t end = stream.find('\r', at);
    end = end == std::string::npos ? stream.size() : end + 1;
    channel.write(std::string_view(stream).substr(at, end - at));
    at = end;
  }
}

std::string top_bits_cleared(std::string s) {
  for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) & 0x7f);
  return s;
}

template <typename Body>
HostFailure failure_of(Body body) {
  try {
    body();
  } catch (const HostFailure& f) {
    return f;
  }
  ADD_FAILURE() << "no failure was reported";
  return HostFailure{FailureKind::disk_full, Operation::open, "", 0};
}

TEST(PtyLine, EveryByteArrivesWithItsTopBitClearedAndTheSettingsGoBack) {
  PlotterStandIn plotter;
  ASSERT_FALSE(plotter.port().empty());
  const termios before = settings_of(plotter.port());
  const std::string stream = generated_stream(1 << 20);
  std::string expected;
  // Two plots in a row on the same port: the second open judges its own read-back, not what
  // the first one left.
  for (int plot = 0; plot < 2; ++plot) {
    SCOPED_TRACE(plot);
    auto channel = open_plotter_device(plotter.port());
    const termios during = settings_of(plotter.port());
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B2400));
    EXPECT_EQ(judge_plotter_line(during), LineMode::eight_clear_top);  // what a pty keeps
    EXPECT_FALSE(during.c_cflag & CRTSCTS);
    send_lines(*channel, plot == 0 ? stream : std::string("IN;\rSP0;\r"));
    channel->close();
    channel->close();
    expected += top_bits_cleared(plot == 0 ? stream : std::string("IN;\rSP0;\r"));
    ASSERT_TRUE(plotter.wait_for(expected.size(), 20s));
    EXPECT_TRUE(same_settings(settings_of(plotter.port()), before));
  }
  ASSERT_TRUE(plotter.wait_until_quiet(100ms, 5s));
  EXPECT_TRUE(plotter.received() == expected);  // a megabyte: no diff printed
  EXPECT_EQ(plotter.received_count(), expected.size());
}

TEST(PtyLine, TheStandInTakesTheLineRate) {
  PlotterStandIn plotter(PlotterStandIn::Pace::line_rate);
  auto channel = open_plotter_device(plotter.port());
  const std::string line(120, 'X');
  const auto start = steady_clock::now();
  channel->write(line);  // a pty takes it at once: it holds far more than a line
  ASSERT_TRUE(plotter.wait_for(line.size(), 5s));
  const auto took = steady_clock::now() - start;
  EXPECT_GE(took, 450ms);
  EXPECT_LE(took, 1500ms);
  channel->close();
}

// Thrown by the hook's abandoned(), as a program's continue_at would be.
struct ContinuedElsewhere {};

// Presses Esc once the plotter's received bytes have stopped growing for a while.
class EscWhenStalled : public LineWait {
 public:
  explicit EscWhenStalled(const PlotterStandIn& plotter) : plotter_(plotter) {}
  bool keep_waiting(LineWaitReason reason) override {
    const auto now = steady_clock::now();
    if (calls > 0) longest_gap = std::max(longest_gap, now - last_call);
    last_call = now;
    ++calls;
    if (reason == LineWaitReason::room) ++room_waits;
    const std::size_t n = plotter_.received_count();
    if (n != seen) {
      seen = n;
      since = now;
      return true;
    }
    if (now - since < 300ms || reason == LineWaitReason::drain) return true;
    esc_at = now;
    return false;
  }
  void abandoned() override {
    abandoned_at = steady_clock::now();
    throw ContinuedElsewhere{};
  }

  int calls = 0;
  int room_waits = 0;
  steady_clock::duration longest_gap{0};
  steady_clock::time_point esc_at, abandoned_at, last_call;

 private:
  const PlotterStandIn& plotter_;
  std::size_t seen = static_cast<std::size_t>(-1);
  steady_clock::time_point since = steady_clock::now();
};

TEST(PtyLine, EscOnAStalledPlotterAbandonsAtOnceAndDiscardsTheQueue) {
  PlotterStandIn plotter;
  const termios before = settings_of(plotter.port());
  const std::string stream = generated_stream(1 << 20);
  auto channel = open_plotter_device(plotter.port());
  EscWhenStalled esc(plotter);
  channel->set_line_wait(&esc);
  // The plotter takes the first 64 KB, then stops reading.
  const std::string first = stream.substr(0, stream.find('\r', 64 * 1024) + 1);
  send_lines(*channel, first);
  ASSERT_TRUE(plotter.wait_for(first.size(), 10s));
  plotter.set_pace(PlotterStandIn::Pace::stalled);
  const auto start = steady_clock::now();
  EXPECT_THROW(send_lines(*channel, stream.substr(first.size())), ContinuedElsewhere);
  EXPECT_LT(esc.abandoned_at - esc.esc_at, 1s);
  EXPECT_LT(steady_clock::now() - start, 3s);
  // The keys were polled all along the blocked write.
  EXPECT_GT(esc.room_waits, 5);
  EXPECT_LT(esc.longest_gap, 250ms);
  // The plotter's end held some 20 KB when Esc came; the discard leaves only what its own
  // reading side had already taken in (a pty keeps 4 KB there).
  const std::size_t at_esc = plotter.received_count();
  plotter.set_pace(PlotterStandIn::Pace::full_speed);
  ASSERT_TRUE(plotter.wait_until_quiet(200ms, 5s));
  EXPECT_LT(plotter.received_count() - at_esc, 8u * 1024);
  EXPECT_EQ(plotter.received(), top_bits_cleared(stream.substr(0, plotter.received_count())));
  EXPECT_TRUE(same_settings(settings_of(plotter.port()), before));
  // The channel is closed: closing again is harmless, writing reports.
  channel->close();
  EXPECT_EQ(failure_of([&] { channel->write("PU;\r"); }).kind, FailureKind::device_fault);
}

TEST(PtyLine, AnUnpluggedPlotterIsAFaultAndThePortIsClosed) {
  for (PlotterStandIn::Pace pace :
       {PlotterStandIn::Pace::full_speed, PlotterStandIn::Pace::stalled}) {
    SCOPED_TRACE(static_cast<int>(pace));
    PlotterStandIn plotter(pace);
    auto channel = open_plotter_device(plotter.port());
    channel->write("IN;\r");
    plotter.unplug();
    const int descriptors = open_descriptors();  // the port's among them
    const auto start = steady_clock::now();
    const HostFailure f = failure_of([&] { send_lines(*channel, generated_stream(1 << 20)); });
    EXPECT_LT(steady_clock::now() - start, 1s);
    EXPECT_EQ(f.kind, FailureKind::device_fault);
    EXPECT_EQ(f.op, Operation::send);
    EXPECT_EQ(f.path, plotter.port());
    EXPECT_EQ(open_descriptors(), descriptors - 1);
    channel->close();
  }
}

TEST(PtyLine, ASignalThatEndsTheProgramGivesTheSettingsBack) {
  // Alone, or in a command-line tool whose temporary files go on a signal: each handler gives
  // the port back before the signal ends the program.
  for (const bool tool_handlers : {false, true}) {
    SCOPED_TRACE(tool_handlers);
    PlotterStandIn plotter;
    const termios before = settings_of(plotter.port());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        if (tool_handlers) remove_temporary_files_on_signals();
        auto channel = open_plotter_device(plotter.port());
        channel->write("IN;\r");
        std::raise(SIGTERM);
      } catch (...) {
      }
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    ASSERT_TRUE(plotter.wait_for(4, 5s));
    EXPECT_EQ(plotter.received(), "IN;\r");
    EXPECT_TRUE(same_settings(settings_of(plotter.port()), before));
  }
}

}  // namespace
}  // namespace quillet::platform
