// quillet: the menu program, on the terminal it is started in.
#include "menu/menu_program.h"
#include "platform/chain.h"
#include "platform/terminal/terminal_host.h"

int main() {
  return quillet::platform::run_on_terminal("quillet", [](quillet::platform::Host& host) {
    return quillet::menu::run_menu_program(host, quillet::platform::take_common_storage());
  });
}
