// Where plotter text goes: the serial port, a file (the virtual plotter), or captured bytes; and
// what a program does while the line waits.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace quillet::platform {

// How long a line waits for the plotter (CTS, room in the device, the device's queue emptying)
// without any progress before the plotter counts as off.
inline constexpr std::chrono::milliseconds cts_wait_limit{65535};
// The longest a wait of the line sleeps between two calls of its LineWait.
inline constexpr std::chrono::milliseconds line_poll_interval{25};

// What the line is waiting for.
enum class LineWaitReason {
  clear_to_send,  // the plotter has not raised CTS: it takes no data now
  room,           // the device takes no more bytes: the write is blocked
  drain,          // the line has been written; its bytes are still leaving the device
};

// The program's part in every wait of the line: the channel calls keep_waiting() whenever it
// is about to sleep (at least every line_poll_interval, from inside write() and close()), so
// the program keeps its clock running and polls its keys there. It must not write to the
// channel (nothing is sent from inside a wait): a key that sends something is kept and acted
// on after write() has returned.
//
// keep_waiting() returns false to abandon: the channel then discards what is queued (it is
// never drained), gives the device its settings back and closes it, and calls abandoned().
// abandoned() is where the program continues elsewhere (it does not return); when it returns,
// write() reports device_fault (op send, errno ECANCELED), so nothing goes on writing to a
// closed port.
class LineWait {
 public:
  virtual ~LineWait() = default;
  virtual bool keep_waiting(LineWaitReason reason) = 0;
  virtual void abandoned() {}
};

// Waits as long as the line allows and never abandons (the batch plotter, which has no keys).
LineWait& patient_line_wait();

// A text channel to the plotter. write() sends the bytes as given (the plotter program adds
// the carriage returns itself, nothing is added here); each write() is one line, and on a
// serial port it returns only once the line has left the device (at most one line in flight).
// Failures go to report_failure.
class PlotterChannel {
 public:
  virtual ~PlotterChannel() = default;
  virtual void write(std::string_view bytes) = 0;
  // Waits for the last line to leave, then closes; closing twice is harmless.
  virtual void close() = 0;

  // The wait hook of this channel (nullptr: patient_line_wait()); it must outlive the channel
  // or be replaced first.
  void set_line_wait(LineWait* wait) { wait_ = wait; }
  LineWait& line_wait() const { return wait_ != nullptr ? *wait_ : patient_line_wait(); }

 private:
  LineWait* wait_ = nullptr;
};

// Opens the port of the communication port digit ("1" or "2"): QUILLET_COM1 / QUILLET_COM2 or
// /dev/ttyS0 / /dev/ttyS1; "file:PATH" writes to a file.
//
// A device path is set to 2400 baud, 7 data bits, space parity, 1 stop bit, RTS dropped, no
// flow control by the kernel, and the settings are read back: where the device kept 8 data bits
// without parity (a pseudo-terminal always does, some adapters cannot do space parity) every
// byte goes out with its top bit cleared, which is the same on the wire; a device that took
// neither cannot be opened. The device's own settings are saved at open and given back at
// close, after a failure, and when the program ends by a signal.
//
// Sending a line: wait for CTS (a device without modem lines, such as a pseudo-terminal,
// counts as always ready), write it, wait until the device's output queue is empty. Every wait
// sleeps and calls the channel's LineWait; none lasts longer than cts_wait_limit without
// progress.
//
// Failures: a missing device (no such node, or a node without a port behind it: ENOENT,
// ENODEV, ENXIO, EIO) reports device_unavailable with op open_port; any other failure to open
// reports device_timeout (the plotter off or not connected). While sending: no CTS (or no
// progress) in time reports device_timeout, a failed write or a device that has gone
// device_fault (op send); the queue is discarded and the port closed first.
//
// A "file:" channel never waits. It starts its file afresh at the first open of that file in a
// run and adds to it at later opens, so the file holds every plot of the session; a write that
// fails closes the file and reports device_fault (op send).
class PortOpener {
 public:
  virtual ~PortOpener() = default;
  virtual std::unique_ptr<PlotterChannel> open(char port_digit) = 0;
};

// The real opener, by the environment rules above.
std::unique_ptr<PortOpener> make_host_port_opener();
// Opens a given device path or "file:PATH" directly (used by the batch plotter and tests).
std::unique_ptr<PlotterChannel> open_plotter_device(const std::string& spec);

}  // namespace quillet::platform
