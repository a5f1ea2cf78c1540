// The plotter channels: line settings on a pseudo-terminal, bytes through unchanged, the CTS
// wait, the file channel, and the failure kinds of opening.
#include "platform/plotter_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "failure_of.h"
#include "platform/failure.h"
#include "platform/fake/fake_host.h"
#include "platform/serial_port.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using testing::failure_of;

// Binary mode keeps CR, LF and zero bytes as they are. A file that cannot be opened reads as an
// empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A pseudo-terminal pair: the program opens the slave as its port, the test reads the master.
struct Pty {
  // `slave` stays empty if any step fails, so a test must check it before opening the port.
  // O_NOCTTY keeps the pair from becoming the test's controlling terminal.
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
      slave = ::ptsname(master);
    }
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  // Reads from the master until `count` bytes came or the deadline passed.
  std::string read(std::size_t count) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Can return less than asked for when the deadline passes or the read fails, and more when
    // extra bytes arrive in the same read. Comparing the whole string therefore catches missing
    // and added bytes.
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      // The short poll time-out brings the loop back to check the deadline, so a silent line
      // cannot hang the test.
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  int master = -1;
  std::string slave;
};

TEST(PlotterLine, SettingsAreTheOldPortsWhateverTheyWereBefore) {
  termios t{};
  // Starts from flags that are mostly the opposite of what is wanted, so the checks below show
  // that set_plotter_line clears old bits as well as setting new ones.
  t.c_iflag = ICRNL | IXON | ISTRIP | INPCK;
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
  t.c_cflag = CS8 | PARODD | CSTOPB | CRTSCTS | HUPCL;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  set_plotter_line(t);
  // CSIZE is a field of several bits, so it is masked and compared as a whole; testing the CS7
  // bits alone would also accept CS8.
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
  EXPECT_TRUE(t.c_cflag & PARENB);
  EXPECT_TRUE(t.c_cflag & CMSPAR);  // with PARENB and without PARODD: space parity
  EXPECT_FALSE(t.c_cflag & PARODD);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_TRUE(t.c_cflag & CREAD);
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_FALSE(t.c_iflag & (ICRNL | IXON | ISTRIP));
  EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B2400));
}

TEST(PlotterLine, APseudoTerminalGetsTheSettingsAndTheBytesUnchanged) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  auto channel = open_plotter_device(pty.slave);

  // Terminal settings belong to the device and not to the descriptor, so a second open sees what
  // the channel has set. The channel stays open meanwhile.
  int probe = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(probe, &t), 0);
  ::close(probe);
  // A pseudo-terminal keeps 8 data bits and no parity whatever is asked; the rest sticks.
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_TRUE(t.c_cflag & CMSPAR);
  EXPECT_FALSE(t.c_cflag & (CRTSCTS | CSTOPB | PARODD));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));

  // The s suffix keeps the zero byte near the end, where a plain literal would cut the string.
  const std::string stream = "IN;SP1;\rPU0,0;PD100,-5;\r\n\x1b.B\x03\0\r"s;
  // The first ten bytes are "IN;SP1;", CR and "PU", so the cut falls inside a command. Nothing may
  // be added between the two writes.
  channel->write(stream.substr(0, 10));
  channel->write(stream.substr(10));
  EXPECT_EQ(pty.read(stream.size()), stream);
  channel->close();
  channel->close();  // closing twice is harmless
}

TEST(PlotterFile, WritesExactlyTheBytesAndKeepsEveryPlotOfTheRun) {
  TempDir dir;
  const fs::path out = dir.path() / "plot.hpgl";
  // The temporary stream is closed at the end of this statement, so the stale bytes are on disk
  // before the channel opens the file.
  std::ofstream(out) << "stale bytes from an earlier run";
  // The length 6 counts the three letters and signs, CR, the zero byte and 0xff.
  const std::string first("IN;\r\0\xff", 6);
  {
    auto channel = open_plotter_device("file:" + out.string());
    channel->write(first);
    channel->close();
  }
  EXPECT_EQ(slurp(out), first);
  // The first open dropped the stale bytes, but this second open of the same path in the same
  // process adds to the file, so both plots are expected.
  auto again = open_plotter_device("file:" + out.string());
  again->write("PU;\r");
  again->close();
  EXPECT_EQ(slurp(out), first + "PU;\r");
}

TEST(PlotterOpen, FailureKinds) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  struct Case {
    std::string spec;
    FailureKind kind;
  } cases[] = {
      {(dir.path() / "no" / "ttyS9").string(), FailureKind::device_unavailable},
      {"/dev/quillet-no-such-port", FailureKind::device_unavailable},
      {"", FailureKind::device_unavailable},
      {"file:", FailureKind::device_unavailable},
      {"file:" + (dir.path() / "no" / "plot.txt").string(), FailureKind::device_unavailable},
      {"file:" + (dir.path() / "sub").string(), FailureKind::device_timeout},
      {(dir.path() / "sub").string(), FailureKind::device_timeout},
      // A regular file named as a port, without "file:": no port, and never written in place.
      {(dir.path() / "plot.txt").string(), FailureKind::device_unavailable},
  };
  { std::ofstream(dir.path() / "plot.txt") << "an earlier stream, longer than anything new"; }
  for (const Case& c : cases) {
    // If nothing is thrown, failure_of reports it and returns device_fault with Operation::send,
    // which matches no row, so the two checks below fail as well.
    HostFailure f = failure_of([&] { open_plotter_device(c.spec); });
    EXPECT_EQ(f.kind, c.kind) << c.spec;
    EXPECT_EQ(f.op, Operation::open_port) << c.spec;
  }
  // Read after all rows have run: had the open truncated or written the file, the text would
  // differ. It has no newline, so one getline takes all of it.
  std::ifstream kept(dir.path() / "plot.txt");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "an earlier stream, longer than anything new");
}

TEST(PlotterOpen, ADeviceThatIsNoTerminalTakesTheBytesAsTheyAre) {
  TempDir dir;
  const fs::path fifo = dir.path() / "plotter";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader has to be there first, because opening a FIFO for writing blocks or fails without
  // one. O_NONBLOCK lets this open return before any writer exists.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Bytes a terminal line would change or eat: CR, LF, XON/XOFF, DEL, the eighth bit.
  const std::string bytes = "IN;\r\nSP1;\x11\x13\x7f\x80\xff\x03"s;
  auto channel = open_plotter_device(fifo.string());
  channel->write(bytes);
  channel->close();
  // Larger than the 15 bytes sent, so added bytes would show up too. Closing the channel does not
  // lose them: the pipe holds them while the reader is open.
  std::string got(64, '\0');
  const ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_GE(n, 0);
  got.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(got, bytes);
}

TEST(PlotterOpen, PortDigitsNameTheirVariables) {
  TempDir dir;
  const fs::path out = dir.path() / "com1.txt";
  ::setenv("QUILLET_COM1", ("file:" + out.string()).c_str(), 1);
  ::setenv("QUILLET_COM2", (dir.path() / "absent").c_str(), 1);
  // The variables are set before the opener is made and removed only after the last open, so the
  // test does not depend on which of the two reads them. They are process-wide and must not reach
  // other tests.
  auto opener = make_host_port_opener();
  auto channel = opener->open('1');
  channel->write("SP0;\r");
  channel->close();
  HostFailure two = failure_of([&] { opener->open('2'); });
  // This test sets no variable for digit 3, and the open must fail in the same way as for a path
  // that does not exist.
  HostFailure three = failure_of([&] { opener->open('3'); });
  ::unsetenv("QUILLET_COM1");
  ::unsetenv("QUILLET_COM2");
  EXPECT_EQ(slurp(out), "SP0;\r");
  EXPECT_EQ(two.kind, FailureKind::device_unavailable);
  // The failure names the path taken from the variable, not the port digit.
  EXPECT_EQ(two.path, (dir.path() / "absent").string());
  EXPECT_EQ(three.kind, FailureKind::device_unavailable);
}

}  // namespace
}  // namespace quillet::platform
