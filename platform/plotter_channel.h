// Where plotter text goes: the serial port, a file (the virtual plotter), or captured bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillet::platform {

// A text channel to the plotter. write() sends the bytes as given (the plotter program adds
// the carriage returns itself, nothing is added here). Failures go to report_failure.
class PlotterChannel {
 public:
  virtual ~PlotterChannel() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void close() = 0;
};

// Opens the port of the communication port digit ("1" or "2"): QUILLET_COM1 / QUILLET_COM2 or
// /dev/ttyS0 / /dev/ttyS1; "file:PATH" writes to a file. A device path is set to 2400 baud,
// 7 data bits, space parity, 1 stop bit, no RTS; output waits for CTS up to 65535 ms (a
// pseudo-terminal counts as always ready). A missing device (no such node, or a node without a
// port behind it: ENOENT, ENODEV, ENXIO, EIO) reports device_unavailable with op open_port;
// any other failure to open reports device_timeout (the plotter off or not connected). While
// sending: no CTS in time reports device_timeout, a failed write device_fault (op send).
// A "file:" channel starts its file afresh at the first open of that file in a run and adds
// to it at later opens, so the file holds every plot of the session.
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
