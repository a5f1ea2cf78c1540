// A test-only program for the end-to-end tests: the real terminal backend with a screen that
// echoes every key text and pen touch it decodes ("--echo"). Ends with status 0 on "q".
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/text_screen.h"

namespace {

using namespace quillet::platform;

// The host's local time.
class LocalClock : public Clock {
 public:
  DateTime now() override {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
};

std::string hex_of(const KeyText& key) {
  std::string out;
  char buf[4];
  for (const char c : key) {
    std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

int echo_keys(TextScreen& screen, TerminalBackend& term) {
  screen.set_colours(7, 1);
  screen.clear();
  screen.locate(1, 1);
  screen.print("KEY ECHO");
  // Row 2: characters and attributes the tests read back (block, shades, box corners, e acute;
  // a bright foreground; a blinking one; a black-on-white one).
  screen.locate(2, 1);
  screen.print(std::string{char(219), char(176), char(201), char(205), char(187), char(130)});
  screen.set_colours(14, 1);
  screen.print("B");
  screen.set_colours(23, 1);
  screen.print("L");
  screen.set_colours(0, 7);
  screen.print("R");
  screen.set_colours(7, 1);
  screen.locate(10, 20);
  screen.show_cursor(true);
  int count = 0;
  for (;;) {
    const KeyText key = term.read_key();
    const auto touch = term.poll();
    if (!key.empty()) {
      ++count;
      screen.locate(3, 1);
      screen.print("KEY " + std::to_string(count) + ": " + hex_of(key) + "          ");
      screen.locate(10, 20);
      if (key == "q") return 0;
    }
    if (touch) {
      ++count;
      screen.locate(4, 1);
      screen.print("TOUCH " + std::to_string(count) + ": " + std::to_string(touch->row) + " " +
                   std::to_string(touch->col) + "          ");
      screen.locate(10, 20);
    }
    if (key.empty() && !touch) term.idle();
  }
}

}  // namespace

int main(int argc, char** argv) {
  TextScreen screen;
  LocalClock clock;
  TerminalBackend term(screen, clock);
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "--echo") return echo_keys(screen, term);
  return echo_keys(screen, term);
}
