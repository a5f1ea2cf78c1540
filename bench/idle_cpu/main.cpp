// Measures the CPU time a program of the project uses while it waits for a key in a pseudo-
// terminal: 5 seconds of waiting, as a percentage of one CPU.
//
//   bench_idle_cpu [program [args...]]
//
// Without arguments it runs name_entry_probe from its own directory: the frame with the
// running clock and the name entry waiting for a key, which is every menu's input loop.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/pty_child.h"

namespace {

using quillet::bench::cpu_seconds;
using quillet::bench::drain;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (args.empty()) {
    args.push_back(
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "name_entry_probe")
            .string());
  }
  if (!std::filesystem::exists(args[0])) {
    std::fprintf(stderr, "bench_idle_cpu: %s not found\n", args[0].c_str());
    return 1;
  }
  std::vector<char*> child_argv;
  for (auto& a : args) child_argv.push_back(a.data());
  child_argv.push_back(nullptr);
  const auto workdir = std::filesystem::temp_directory_path();

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("bench_idle_cpu: forkpty");
    return 1;
  }
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("ESCDELAY", "25", 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    if (::chdir(workdir.c_str()) != 0) ::_exit(126);
    ::execv(child_argv[0], child_argv.data());
    ::_exit(127);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  // Start-up first: the screen drawn, then a moment of quiet.
  std::string seen;
  drain(master, 10s, seen, "MESSAGE");
  drain(master, 300ms, seen);

  const auto cpu_before = cpu_seconds(pid);
  const auto wall_before = Clock::now();
  drain(master, 5s, seen);
  const auto cpu_after = cpu_seconds(pid);
  const auto wall_after = Clock::now();

  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);

  if (!cpu_before || !cpu_after) {
    std::fprintf(stderr, "bench_idle_cpu: cannot read the program's CPU time\n");
    return 1;
  }
  const double wall = std::chrono::duration<double>(wall_after - wall_before).count();
  const double percent = (*cpu_after - *cpu_before) / wall * 100.0;
  std::printf("idle_cpu_percent: %.2f %%\n", percent);
  return 0;
}
