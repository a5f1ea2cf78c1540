// What the benchmarks that run a built program in a pseudo-terminal share: the child in an
// 80 x 25 terminal, reading what it draws, keys, its end, and its CPU time.
#pragma once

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
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::bench {

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
};

// An environment change for the child: the variable set to the value, or removed (nullopt).
using EnvChange = std::pair<std::string, std::optional<std::string>>;

// Starts args (args[0] the program's path) in an 80 x 25 terminal (xterm-256color, UTF-8, a
// short Esc delay) in `dir`, with `env` applied; the master side reads without blocking.
inline PtyChild start_in_pty(const std::vector<std::string>& args, const std::filesystem::path& dir,
                             const std::vector<EnvChange>& env) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  PtyChild c;
  c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
  if (c.pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (c.pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("ESCDELAY", "25", 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    for (const auto& [name, value] : env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::fcntl(c.master, F_SETFL, ::fcntl(c.master, F_GETFL) | O_NONBLOCK);
  return c;
}

// Reads what the child writes into `seen` for up to `for_how`, or until `until` has arrived
// (at or after `from`). True when it arrived (or, with no `until`, when the time was up); false
// when the child's side closed first or the time ran out.
inline bool drain(int master, std::chrono::milliseconds for_how, std::string& seen,
                  const std::string& until = {}, std::size_t from = 0) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + for_how;
  char buf[65536];
  for (;;) {
    if (!until.empty() && seen.find(until, from) != std::string::npos) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return until.empty();
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return false;
  }
}

inline void send_keys(int master, std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = ::write(master, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

inline void stop(PtyChild& c) {
  ::kill(c.pid, SIGTERM);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  ::close(c.master);
}

// CPU time of the process in seconds: the scheduler's nanosecond figure where the kernel keeps
// it, else user + system clock ticks.
inline std::optional<double> cpu_seconds(pid_t pid) {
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
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace quillet::bench
