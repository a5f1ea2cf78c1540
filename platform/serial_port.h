// The serial plotter port: the line settings and how a device's read-back is judged, the device
// under a line (a termios descriptor, or a test's stand-in), and the line itself, which paces
// the plotter stream one line at a time and waits without ever leaving the keys dead.
#pragma once

#include <termios.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/plotter_channel.h"

namespace quillet::platform {

// Puts the plotter line settings into `t`: 2400 baud, 7 data bits, space parity (PARENB with
// CMSPAR, no PARODD), 1 stop bit, no hardware flow control (CRTSCTS would drive RTS, which
// stays dropped), modem control lines ignored (CLOCAL), and raw bytes both ways: no output
// processing, so a carriage return goes out as it is and no line feed is added.
void set_plotter_line(termios& t);

// What a device made of the plotter line settings, judged by reading them back.
enum class LineMode {
  seven_space,      // 7 data bits with space parity, as asked
  eight_clear_top,  // 8 data bits without parity: the same on the wire when the top bit is 0
  refused,          // neither, or not 2400 baud raw 1 stop bit without flow control
};
LineMode judge_plotter_line(const termios& read_back);

// The device under a serial line: the few things the line does with it, so a test can stand
// in for the modem lines, the queue and the passing of time. Errors are returned as -errno.
class LineDevice {
 public:
  virtual ~LineDevice() = default;
  // 1 when the plotter is clear to send (always, for a device without modem lines), 0 when not.
  virtual int clear_to_send() = 0;
  // Bytes written (0 or more), -EAGAIN when the device takes nothing now.
  virtual long write_some(const char* bytes, std::size_t count) = 0;
  // Bytes still in the device's output queue (0 for a device that does not tell).
  virtual long queued() = 0;
  // Time on the line's own clock.
  virtual std::chrono::milliseconds now() = 0;
  // Sleeps at most `most`: waiting for room, until the device may take bytes again; otherwise
  // the whole time. Returns -errno when the device has hung up or gone, else 0.
  virtual int pause(LineWaitReason reason, std::chrono::milliseconds most) = 0;
  // Throws away what is queued and not yet sent.
  virtual void discard() = 0;
  // Gives the device its settings back and closes it; 0 or -errno. Called once.
  virtual int close() = 0;
};

// A plotter channel over a LineDevice. Each write() is one line: wait for CTS, write (waiting
// for room while the device takes nothing), wait until the device's queue is empty. Every wait
// calls the channel's LineWait before it sleeps, sleeps at most line_poll_interval, and gives
// up after cts_wait_limit without progress. In eight_clear_top mode the top bit of every byte
// is cleared. A failure or an abandon discards the queue and closes the device first.
// Destroyed while open (a program ending, or an exception through a write), it closes the
// device without waiting.
class SerialLine : public PlotterChannel {
 public:
  SerialLine(std::unique_ptr<LineDevice> device, std::string path, bool clear_top_bit);
  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  void write(std::string_view bytes) override;
  void close() override;
  bool is_open() const { return device_ != nullptr; }

 private:
  // One round of a wait: the time limit, the hook, the pause.
  void wait_a_little(LineWaitReason reason, std::chrono::milliseconds most);
  [[noreturn]] void give_up(FailureKind kind, int error_number);
  [[noreturn]] void abandon();
  void drain();
  void shut(bool discard);

  std::unique_ptr<LineDevice> device_;
  std::string path_;
  bool clear_top_bit_;
  bool waiting_ = false;
  std::chrono::milliseconds last_progress_{0};
  std::string masked_;
};

// Opens a device path as the plotter line: saved settings, the plotter settings set and judged,
// RTS dropped. A device that is no terminal at all (a FIFO) takes the bytes as they are.
// Failures as PortOpener says.
std::unique_ptr<PlotterChannel> open_serial_port(const std::string& path);

}  // namespace quillet::platform
