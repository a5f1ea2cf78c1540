// A test-only program for the end-to-end tests and the idle benchmark: the real terminal
// backend under the shared frame and the drawing-name entry, or ("--echo") a screen that echoes
// every key text and pen touch it decodes.
//
//   name_entry_probe [--echo [--on-host]] [--plotter] [--drive B:] [--time "1986-07-04 13:07:59"]
//
// Name entry: draws the frame, a prompt on row 22 and runs enter_name; then shows
// "GOT [entry] LEN n DRIVE d:" on row 4 (or "CANCELLED" when Esc cancelled, in the plotter
// program's manner) and ends with status 0 on the next key. Echo: ends with status 0 on "q",
// hands the terminal over as before a chain on "c", and throws a failure nothing catches on "t".
// --on-host runs the echo as the programs run, under run_on_terminal: "t" then ends it with the
// one-line report of an unhandled failure.
// --time starts the clock at that moment when it is first read (the first frame shows it, however
// long start-up took) and lets it run with the host's time from there.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/frame.h"
#include "common/framework.h"
#include "common/name_entry.h"
#include "common/program.h"
#include "menu/failure_table.h"
#include "menu/menu_traits.h"
#include "platform/chain.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/fake/fake_clock.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/plotter_channel.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_host.h"
#include "platform/text_screen.h"
#include "plotter/failure_table.h"
#include "plotter/plotter_traits.h"

namespace {

using namespace quillet::platform;

// The host's local time, or a given moment moving on with the host's time from the first reading.
class ProbeClock : public Clock {
 public:
  explicit ProbeClock(std::optional<DateTime> start) : start_(start) {}
  DateTime now() override {
    if (start_) {
      const auto at = std::chrono::steady_clock::now();
      if (!began_) began_ = at;
      FakeClock moved(*start_);
      moved.advance_seconds(std::chrono::duration_cast<std::chrono::seconds>(at - *began_).count());
      return moved.now();
    }
    return system_.now();
  }

 private:
  SystemClock system_;
  std::optional<DateTime> start_;
  std::optional<std::chrono::steady_clock::time_point> began_;
};

// The probe never chains and never plots.
class NoChainer : public Chainer {
 public:
  void chain(std::string_view, std::string_view) override {}
};
class NoPorts : public PortOpener {
 public:
  std::unique_ptr<PlotterChannel> open(char) override { return nullptr; }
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

int echo_keys(TextScreen& screen, Keyboard& keys, LightPen& pen, InputWait& wait) {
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
    const KeyText key = keys.read_key();
    const auto touch = pen.poll();
    if (!key.empty()) {
      ++count;
      screen.locate(3, 1);
      screen.print("KEY " + std::to_string(count) + ": " + hex_of(key) + "          ");
      screen.locate(10, 20);
      if (key == "q") return 0;
      // "c": the terminal handed over as for a chain whose exec then failed.
      if (key == "c") TerminalBackend::before_exec();
      // "t": a failure nothing catches, which ends the program through std::terminate.
      if (key == "t") throw HostFailure{FailureKind::media_error, Operation::read, "probe", 0};
    }
    if (touch) {
      ++count;
      screen.locate(4, 1);
      screen.print("TOUCH " + std::to_string(count) + ": " + std::to_string(touch->row) + " " +
                   std::to_string(touch->col) + "          ");
      screen.locate(10, 20);
    }
    if (key.empty() && !touch) wait.idle();
  }
}

void wait_for_any_key(TerminalBackend& term) {
  for (;;) {
    if (!term.read_key().empty() || term.poll()) return;
    term.idle();
  }
}

// The entry runs with the traits and the failure rules of the program it stands for.
int name_entry(Host host, TerminalBackend& term, bool plotter, const std::string& drive) {
  quillet::Framework fw(
      host, plotter ? quillet::plotter::plotter_traits() : quillet::menu::menu_traits());
  quillet::menu::FailureContext menu_context{fw};
  quillet::plotter::FailureContext plotter_context{fw};
  quillet::RuleHandler<quillet::menu::Place, quillet::menu::FailureContext> menu_rules(
      quillet::menu::failure_rules(), fw, menu_context);
  quillet::RuleHandler<quillet::plotter::Place, quillet::plotter::FailureContext> plotter_rules(
      quillet::plotter::failure_rules(), fw, plotter_context);
  const ScopedFailureHandler rules(plotter ? static_cast<FailureHandler*>(&plotter_rules)
                                           : &menu_rules);
  TextScreen& screen = host.screen;
  screen.set_colours(7, 1);
  screen.clear();
  quillet::draw_frame(fw);
  quillet::NameSetup setup;
  setup.drawing_drive = drive;
  setup.remembered_drawing = "OLDNAME ";
  std::string result;
  try {
    screen.locate(22, 3);
    screen.print(std::string(1, quillet::full_block) + " ENTER THE DRAWING NAME ");
    screen.show_cursor(true);
    const quillet::NameEntry got = quillet::enter_name(fw, setup);
    result = "GOT [" + got.entry + "] LEN " + std::to_string(got.length) + " DRIVE " +
             setup.drawing_drive;
  } catch (const quillet::ContinueAt<quillet::FrameworkPlace>&) {
    result = "CANCELLED";
  } catch (const HostFailure& f) {
    result = std::string("FAILURE ") + to_string(f.kind);
  }
  screen.locate(4, 1);
  screen.print(result);
  wait_for_any_key(term);
  return 0;
}

std::optional<DateTime> parse_time(const char* text) {
  DateTime t;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second) != 6) {
    return std::nullopt;
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  bool echo = false;
  bool on_host = false;
  bool plotter = false;
  std::string drive = "A:";
  std::optional<DateTime> start;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--echo") {
      echo = true;
    } else if (arg == "--on-host") {
      on_host = true;
    } else if (arg == "--plotter") {
      plotter = true;
    } else if (arg == "--drive" && i + 1 < argc) {
      drive = argv[++i];
    } else if (arg == "--time" && i + 1 < argc) {
      start = parse_time(argv[++i]);
      if (!start) return 2;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (echo && on_host) {
    return run_on_terminal("name_entry_probe", [](Host& host) {
      return echo_keys(host.screen, host.keyboard, host.pen, host.wait);
    });
  }
  TextScreen screen;
  ProbeClock clock(start);
  TerminalBackend term(screen, clock);
  if (echo) return echo_keys(screen, term, term, term);
  Drives drives = Drives::from_environment();
  NoChainer chainer;
  NoPorts ports;
  return name_entry(Host{screen, term, term, clock, term, drives, chainer, ports, nullptr}, term,
                    plotter, drive);
}
