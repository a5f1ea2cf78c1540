// The real host of an interactive program: the ncursesw terminal, the host's clock, drives from
// the environment, the termios serial ports and chaining by exec.
#pragma once

#include <memory>

#include "platform/chain.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/host.h"
#include "platform/plotter_channel.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/text_screen.h"

namespace quillet::platform {

// Everything a program of the package runs on when a user starts it. Constructing it takes over
// the terminal (see TerminalBackend), so a program that must leave the terminal alone (one
// started without its common storage) decides that before it makes one. The default drive is
// the working directory; chaining looks for a program there and then beside the running one,
// and hands the terminal over in its original modes just before the exec. Only one may exist at
// a time.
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

}  // namespace quillet::platform
