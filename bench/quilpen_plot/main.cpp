// quilpen in a pseudo-terminal, started as the menu program starts it, plotting a generated
// two-row colour drawing of 1400 strings a row on eight screens with automatic pen selection to
// a file channel:
//   quilpen_plot_bytes_per_second  bytes a second from the key that closes the format menu to
//                                  the last finishing byte (the best of three plots);
//   quilpen_plot_line_rate_ratio   that rate over the line's 240 characters a second;
//   quilpen_pen_wait_cpu_percent   its CPU while the first pen prompt waits, 5 s.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/pty_child.h"
#include "common/drawing_file.h"
#include "platform/chain.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using quillet::bench::cpu_seconds;
using quillet::bench::drain;
using quillet::bench::stop;
using Child = quillet::bench::PtyChild;

std::string digits(int v, int width) {
  std::string s = std::to_string(v);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// One page row of 1400 strings over the four screens of the row, in the three colours.
void write_row(const fs::path& dir, int row) {
  std::vector<std::string> strings;
  for (int i = 0; i < 1400; ++i) {
    const std::string head = digits(i % 10000, 4) + "A" + std::to_string(1 + i % 4) +
                             digits(20 + i % 200, 3) + digits(20 + (i * 7) % 150, 3) + "000C" +
                             std::to_string(1 + (i / 4) % 3) + "S004A" + std::to_string(i % 4);
    strings.push_back(head +
                      (i % 10 == 0 ? "Z0201000000000000" : "R12D7M+5,-9E4F4G3H3BL6U10L3D2R9"));
  }
  std::string bytes = "CM1409010";
  bytes.resize(255, ' ');
  for (const std::string& record : quillet::pack_records(strings)) bytes += record;
  std::ofstream(dir / ("BENCH.P" + digits(row, 2)), std::ios::binary) << bytes;
}

Child start(const fs::path& quilpen, const fs::path& dir) {
  const std::string record = "BENCH   0199SYSTEMS   B:B:11 1";
  return quillet::bench::start_in_pty(
      {quilpen.string()}, dir,
      {{"QUILLET_DRIVE_B", (dir / "B").string()},
       {"QUILLET_COM1", "file:" + (dir / "PLOT.OUT").string()},
       {"QUILLET_COMMON", quillet::platform::encode_common_storage(record)}});
}

void send(const Child& c, const std::string& keys) {
  [[maybe_unused]] const ssize_t n = ::write(c.master, keys.data(), keys.size());
}

// Option 1 to the format menu, Enter keeping the drawing and the page.
bool to_format_menu(Child& c, std::string& seen) {
  if (!drain(c.master, 10s, seen, "TO THE MAIN MENU")) return false;
  send(c, "1");
  if (!drain(c.master, 10s, seen, "SELECT  DRAWING")) return false;
  drain(c.master, 200ms, seen);
  send(c, "\r");
  if (!drain(c.master, 10s, seen, "PAGE  SELECTION")) return false;
  drain(c.master, 100ms, seen);
  send(c, "\r");
  if (!drain(c.master, 10s, seen, "PRESS Esc")) return false;
  send(c, " ");
  return drain(c.master, 10s, seen, "TO PLOTTER SCREEN");
}

std::uintmax_t size_of(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

// One plot: bytes a second from the format key to the last finishing byte.
std::optional<double> plot_rate(const fs::path& quilpen, const fs::path& dir) {
  fs::remove(dir / "PLOT.OUT");
  Child c = start(quilpen, dir);
  std::string seen;
  if (!to_format_menu(c, seen)) {
    stop(c);
    return std::nullopt;
  }
  drain(c.master, 100ms, seen);
  const std::uintmax_t before = size_of(dir / "PLOT.OUT");
  const auto t0 = Clock::now();
  send(c, "7\x1bOP");  // eight screens, then F1 at the first pen prompt
  // The plot ends with the finishing commands (the HP 7470A's next initialisation sends
  // nothing); the file's last growth is its last byte.
  auto last_growth = t0;
  std::uintmax_t size = before;
  bool done = false;
  while (Clock::now() - t0 < 120s) {
    drain(c.master, 2ms, seen);
    const std::uintmax_t now = size_of(dir / "PLOT.OUT");
    if (now != size) {
      size = now;
      last_growth = Clock::now();
    } else if (size > before && Clock::now() - last_growth > 300ms) {
      std::ifstream in(dir / "PLOT.OUT", std::ios::binary);
      in.seekg(-8, std::ios::end);
      std::string tail(8, '\0');
      in.read(tail.data(), 8);
      done = tail == "PU;\rSP;\r";
      break;
    }
  }
  stop(c);
  if (!done || size <= before) return std::nullopt;
  const double seconds = std::chrono::duration<double>(last_growth - t0).count();
  return static_cast<double>(size - before) / seconds;
}

}  // namespace

int main() {
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path quilpen = bin / "quilpen";
  if (!fs::exists(quilpen)) {
    std::fprintf(stderr, "bench_quilpen_plot: %s not found\n", quilpen.c_str());
    return 1;
  }
  char templ[] = "/tmp/bench-quilpen-plot-XXXXXX";
  if (::mkdtemp(templ) == nullptr) return 1;
  const fs::path dir = templ;
  fs::create_directories(dir / "A");
  fs::create_directories(dir / "B");
  fs::copy_file(fs::path(QUILLET_SOURCE_DIR) / "data" / "ITEXT.INT", dir / "ITEXT.INT");
  write_row(dir / "B", 1);
  write_row(dir / "B", 2);

  double best = 0;
  for (int round = 0; round < 3; ++round) {
    if (const auto rate = plot_rate(quilpen, dir); rate && *rate > best) best = *rate;
  }
  if (best <= 0) {
    std::fprintf(stderr, "bench_quilpen_plot: the plot never finished\n");
    fs::remove_all(dir);
    return 1;
  }

  // The first pen prompt waiting.
  Child c = start(quilpen, dir);
  std::string seen;
  if (!to_format_menu(c, seen)) return 1;
  send(c, "1");
  if (!drain(c.master, 10s, seen, "PLACE A PEN IN THE LEFT PEN HOLDER")) return 1;
  drain(c.master, 300ms, seen);
  const auto cpu_before = cpu_seconds(c.pid);
  const auto wall_before = Clock::now();
  drain(c.master, 5s, seen);
  const auto cpu_after = cpu_seconds(c.pid);
  const auto wall_after = Clock::now();
  stop(c);
  fs::remove_all(dir);
  if (!cpu_before || !cpu_after) return 1;
  const double wall = std::chrono::duration<double>(wall_after - wall_before).count();

  std::printf("quilpen_plot_bytes_per_second: %.0f bytes/s\n", best);
  std::printf("quilpen_plot_line_rate_ratio: %.0f\n", best / 240.0);
  std::printf("quilpen_pen_wait_cpu_percent: %.2f %%\n", (*cpu_after - *cpu_before) / wall * 100.0);
  return 0;
}
