// quilpen in a pseudo-terminal, started as the menu program starts it (a control record in
// QUILLET_COMMON, the demo's glyph table in the default drive):
//   quilpen_idle_cpu_percent  its CPU while it waits on the support menu for 5 s;
//   quilpen_start_ms          median of 20 starts, from the fork until the support menu's
//                             row-22 prompt has arrived on the terminal;
//   quilpen_emit_ms           the same for start_baseline_emit writing the bytes quilpen wrote;
//   quilpen_start_ratio       the two medians' quotient.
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

#include "bench/support/pty_child.h"
#include "platform/chain.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string prompt = "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) TO THE MAIN MENU";

using quillet::bench::cpu_seconds;
using quillet::bench::drain;
using quillet::bench::median;
using quillet::bench::stop;
using Child = quillet::bench::PtyChild;

Child start(const std::vector<std::string>& args, const fs::path& dir) {
  const std::string record = "TUTORIAL0199SYSTEMS   B:B: 01 1";
  return quillet::bench::start_in_pty(
      args, dir, {{"QUILLET_COMMON", quillet::platform::encode_common_storage(record)}});
}

// One start: milliseconds until the prompt arrived (nullopt when it never did), and the bytes.
std::optional<double> time_start(const std::vector<std::string>& args, const fs::path& dir,
                                 std::string* bytes = nullptr) {
  const auto t0 = Clock::now();
  Child c = start(args, dir);
  std::string seen;
  drain(c.master, 10s, seen, prompt);
  const auto t1 = Clock::now();
  const bool shown = seen.find(prompt) != std::string::npos;
  if (bytes != nullptr) *bytes = seen;
  stop(c);
  if (!shown) return std::nullopt;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main() {
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path quilpen = bin / "quilpen";
  const fs::path emit = bin / "start_baseline_emit";
  for (const fs::path& p : {quilpen, emit}) {
    if (!fs::exists(p)) {
      std::fprintf(stderr, "bench_quilpen: %s not found\n", p.c_str());
      return 1;
    }
  }
  char templ[] = "/tmp/bench-quilpen-XXXXXX";
  if (::mkdtemp(templ) == nullptr) return 1;
  const fs::path dir = templ;
  fs::create_directories(dir / "A");
  fs::create_directories(dir / "B");
  fs::copy_file(fs::path(QUILLET_SOURCE_DIR) / "data" / "ITEXT.INT", dir / "ITEXT.INT");

  // The bytes quilpen writes up to its prompt, for the baseline.
  std::string captured;
  if (!time_start({quilpen.string()}, dir, &captured)) {
    std::fprintf(stderr, "bench_quilpen: the support menu never showed\n");
    return 1;
  }
  const fs::path bytes_file = dir / "captured.bytes";
  std::ofstream(bytes_file, std::ios::binary) << captured;

  std::vector<double> starts, emits;
  for (int i = 0; i < 20; ++i) {
    if (auto ms = time_start({quilpen.string()}, dir)) starts.push_back(*ms);
    if (auto ms = time_start({emit.string(), bytes_file.string()}, dir)) emits.push_back(*ms);
  }
  if (starts.empty() || emits.empty()) return 1;

  // Waiting on the support menu.
  Child c = start({quilpen.string()}, dir);
  std::string seen;
  drain(c.master, 10s, seen, prompt);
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

  const double start_ms = median(starts);
  const double emit_ms = median(emits);
  std::printf("quilpen_idle_cpu_percent: %.2f %%\n", (*cpu_after - *cpu_before) / wall * 100.0);
  std::printf("quilpen_start_ms: %.2f ms\n", start_ms);
  std::printf("quilpen_emit_ms: %.2f ms\n", emit_ms);
  std::printf("quilpen_start_ratio: %.2f\n", start_ms / emit_ms);
  return 0;
}
