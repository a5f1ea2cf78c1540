// The real host bundle.
#include "platform/terminal/terminal_host.h"

namespace quillet::platform {

TerminalHost::TerminalHost()
    : terminal_(screen_, clock_),
      drives_(Drives::from_environment()),
      chainer_(drives_.default_dir(), running_program_dir(), &TerminalBackend::before_exec),
      ports_(make_host_port_opener()) {}

Host TerminalHost::host() {
  return Host{screen_, terminal_, terminal_, clock_, terminal_, drives_, chainer_, *ports_};
}

}  // namespace quillet::platform
