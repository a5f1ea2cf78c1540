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

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// CPU time of the process in seconds: the scheduler's nanosecond figure where the kernel keeps
// it, else user + system clock ticks.
std::optional<double> cpu_seconds(pid_t pid) {
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long run_ns = 0;
  if (sched >> run_ns) return static_cast<double>(run_ns) / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The command name in parentheses may hold blanks: fields are counted after its ")".
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads what the program writes (so it never blocks on a full terminal) for at most `for_how`;
// appends it to `seen`. Returns early when `until` appears in `seen`.
void drain(int master, std::chrono::milliseconds for_how, std::string& seen,
           const std::string& until = {}) {
  const auto end = Clock::now() + for_how;
  char buf[4096];
  for (;;) {
    if (!until.empty() && seen.find(until) != std::string::npos) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
  }
}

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
