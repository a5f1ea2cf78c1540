// quillet in a pseudo-terminal, started in a default drive on a tmpfs:
//   quillet_idle_cpu_percent  its CPU while it waits on the main menu for 5 s;
//   chain_round_trip_ms       median of 20: from the key of option 7 until QUILPEN's support
//                             menu has arrived, then from R until QUILLET's main menu is whole
//                             again (the start-up merge writes CONTROL.REC each time);
//   chain_emit_ms             the same two steps for chain_baseline_emit, which writes the bytes
//                             the two programs wrote and execs itself on each key;
//   chain_round_trip_ratio    the two medians' quotient.
#include "bench/support/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The last texts each program draws on its screen.
const std::string main_menu_done = "SELECT ONE OF THE ABOVE OPTIONS";
const std::string support_menu_done =
    "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) TO THE MAIN MENU";

using quillet::bench::cpu_seconds;
using quillet::bench::drain;
using quillet::bench::median;
using quillet::bench::stop;
using Child = quillet::bench::PtyChild;

Child start(const std::vector<std::string>& args, const fs::path& dir) {
  return quillet::bench::start_in_pty(args, dir, {{"QUILLET_COMMON", std::nullopt}});
}

void send(int master, char key) {
  while (::write(master, &key, 1) < 0 && errno == EINTR) {
  }
}

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct RoundTrip {
  double ms;
  std::string there, back;  // the bytes written for each screen
};

// Starts `args`, waits for its first screen, then times key 7 to the support menu and R to
// the main menu again.
std::optional<RoundTrip> round_trip(const std::vector<std::string>& args, const fs::path& dir) {
  Child c = start(args, dir);
  std::string first;
  if (!drain(c.master, 10s, first, main_menu_done)) {
    stop(c);
    return std::nullopt;
  }
  drain(c.master, 50ms, first);
  RoundTrip r;
  const auto t0 = Clock::now();
  send(c.master, '7');
  const bool there = drain(c.master, 10s, r.there, support_menu_done);
  send(c.master, 'R');
  const bool back = there && drain(c.master, 10s, r.back, "Version 1.4") &&
                    drain(c.master, 10s, r.back, main_menu_done);
  r.ms = ms_since(t0);
  stop(c);
  if (!back) return std::nullopt;
  return r;
}

}  // namespace

int main() {
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path quillet = bin / "quillet";
  const fs::path emit = bin / "chain_baseline_emit";
  for (const fs::path& p : {quillet, bin / "quilpen", emit}) {
    if (!fs::exists(p)) {
      std::fprintf(stderr, "bench_quillet: %s not found\n", p.c_str());
      return 1;
    }
  }
  // The default drive on a tmpfs: the figure is about the programs, not the disk.
  std::string templ =
      (fs::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/bench-quillet-XXXXXX");
  if (::mkdtemp(templ.data()) == nullptr) return 1;
  const fs::path dir = templ;
  fs::create_directories(dir / "A");
  fs::create_directories(dir / "B");
  fs::copy_file(fs::path(QUILLET_SOURCE_DIR) / "data" / "ITEXT.INT", dir / "ITEXT.INT");

  // Waiting on the main menu.
  Child c = start({quillet.string()}, dir);
  std::string seen;
  if (!drain(c.master, 10s, seen, main_menu_done)) {
    std::fprintf(stderr, "bench_quillet: the main menu never showed\n");
    stop(c);
    return 1;
  }
  drain(c.master, 300ms, seen);
  const auto cpu_before = cpu_seconds(c.pid);
  const auto wall_before = Clock::now();
  drain(c.master, 5s, seen);
  const auto cpu_after = cpu_seconds(c.pid);
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  stop(c);
  if (!cpu_before || !cpu_after) return 1;

  // The round trip, and the bytes the baseline writes in its place.
  const auto captured = round_trip({quillet.string()}, dir);
  if (!captured) {
    std::fprintf(stderr, "bench_quillet: the round trip through QUILPEN did not come back\n");
    return 1;
  }
  const fs::path main_bytes = dir / "main.bytes", there_bytes = dir / "there.bytes",
                 back_bytes = dir / "back.bytes";
  std::ofstream(main_bytes, std::ios::binary) << seen;
  std::ofstream(there_bytes, std::ios::binary) << captured->there;
  std::ofstream(back_bytes, std::ios::binary) << captured->back;

  std::vector<double> trips, emits;
  for (int i = 0; i < 20; ++i) {
    if (auto r = round_trip({quillet.string()}, dir)) trips.push_back(r->ms);
    if (auto r = round_trip(
            {emit.string(), main_bytes.string(), there_bytes.string(), back_bytes.string()}, dir)) {
      emits.push_back(r->ms);
    }
  }
  fs::remove_all(dir);
  if (trips.empty() || emits.empty()) return 1;
  const double trip_ms = median(trips);
  const double emit_ms = median(emits);
  std::printf("quillet_idle_cpu_percent: %.2f %%\n", (*cpu_after - *cpu_before) / wall * 100.0);
  std::printf("chain_round_trip_ms: %.2f ms\n", trip_ms);
  std::printf("chain_emit_ms: %.2f ms\n", emit_ms);
  std::printf("chain_round_trip_ratio: %.2f\n", trip_ms / emit_ms);
  return 0;
}
