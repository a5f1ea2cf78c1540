// The real host bundle.
#include "platform/terminal/terminal_host.h"

#include <cstdio>
#include <exception>
#include <optional>

namespace quillet::platform {

TerminalHost::TerminalHost()
    : terminal_(screen_, clock_),
      drives_(Drives::from_environment()),
      chainer_(drives_.default_dir(), running_program_dir(), &TerminalBackend::before_exec),
      ports_(make_host_port_opener()) {}

Host TerminalHost::host() {
  return Host{screen_, terminal_, terminal_, clock_,    terminal_,
              drives_, chainer_,  *ports_,   &terminal_};
}

std::string unhandled_failure_line(std::string_view name, const HostFailure& failure) {
  return std::string(name) + ": ended on a failure it cannot handle: " + describe(failure);
}

int run_on_terminal(std::string_view name, const std::function<int(Host&)>& program) {
  // The host lives inside the try, so it is gone (and the terminal given back) before a report
  // is written.
  std::optional<std::string> report;
  try {
    TerminalHost terminal_host;
    Host host = terminal_host.host();
    return program(host);
  } catch (const HostFailure& failure) {
    report = unhandled_failure_line(name, failure);
  } catch (const std::exception& e) {
    report = std::string(name) + ": ended on a failure it cannot handle: " + e.what();
  }
  std::fprintf(stderr, "%s\n", report->c_str());
  return 1;
}

}  // namespace quillet::platform
