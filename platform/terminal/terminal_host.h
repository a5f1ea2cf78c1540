// The real host of an interactive program: the ncursesw terminal, the host's clock, drives from
// the environment, the termios serial ports and chaining by exec.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/chain.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/host.h"
#include "platform/plotter_channel.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/text_screen.h"

namespace quillet::platform {

// Everything a program of the package runs on when a user starts it. Constructing it takes over
// the terminal (see TerminalBackend), so a program that must leave the terminal alone (one
// started without its common storage) decides that before it makes one. The default drive is
// the working directory; chaining looks for a program there and, for QUILLET and QUILPEN, beside
// the running one, and hands the terminal over in its original modes just before the exec. Only one
// may exist at a time.
class TerminalHost {
 public:
  TerminalHost();
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  Host host();
  TerminalBackend& terminal() { return terminal_; }

 private:
  TextScreen screen_;
  SystemClock clock_;
  TerminalBackend terminal_;
  Drives drives_;
  ExecChainer chainer_;
  std::unique_ptr<PortOpener> ports_;
};

// Runs `program` on a TerminalHost and returns its status. A failure that gets out of it (a
// host failure no failure rule took, or any other exception) ends the program with status 1:
// the terminal is given back first, then one line on standard error says what failed, as
// "<name>: ended on a failure it cannot handle: <what>".
int run_on_terminal(std::string_view name, const std::function<int(Host&)>& program);

// The line run_on_terminal writes for a host failure (without the line end).
std::string unhandled_failure_line(std::string_view name, const HostFailure& failure);

}  // namespace quillet::platform
