// quilpen: the plotter program, started by the menu program with the control record.
#include <cstdio>
#include <string>

#include "platform/chain.h"
#include "platform/terminal/terminal_host.h"
#include "plotter/plotter_program.h"

int main() {
  std::string common = quillet::platform::take_common_storage();
  // Without the record the program was not started by the menu program: the terminal is left
  // exactly as it was.
  if (common.empty()) {
    const auto notice = quillet::plotter::needs_control_record_notice;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(notice.size()), notice.data());
    return quillet::plotter::needs_control_record_status;
  }
  return quillet::platform::run_on_terminal("quilpen", [&common](quillet::platform::Host& host) {
    return quillet::plotter::run_plotter_program(host, std::move(common));
  });
}
