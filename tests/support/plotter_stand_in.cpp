// The plotter stand-in's reader thread: polls its end of the pseudo-terminal and takes what the
// pace allows.
#include "tests/support/plotter_stand_in.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace quillet::testing {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

PlotterStandIn::PlotterStandIn(Pace pace) : pace_(pace) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
    port_ = ::ptsname(master_);
    // Raw at this end too: the bytes arrive as they were sent.
    termios t{};
    if (::tcgetattr(master_, &t) == 0) {
      cfmakeraw(&t);
      ::tcsetattr(master_, TCSANOW, &t);
    }
    reader_ = std::thread([this] { run(); });
  }
}

PlotterStandIn::~PlotterStandIn() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (master_ >= 0) ::close(master_);
}

void PlotterStandIn::set_pace(Pace pace) { pace_ = pace; }

void PlotterStandIn::unplug() {
  if (!reader_.joinable()) return;
  unplug_ = true;
  // The reader closes its end; wait for that so the caller sees the port hung up.
  while (unplug_) std::this_thread::sleep_for(milliseconds(1));
}

std::string PlotterStandIn::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

std::size_t PlotterStandIn::received_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_.size();
}

bool PlotterStandIn::wait_for(std::size_t count, milliseconds within) const {
  const auto deadline = steady_clock::now() + within;
  while (received_count() < count) {
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

bool PlotterStandIn::wait_until_quiet(milliseconds quiet, milliseconds within) const {
  const auto deadline = steady_clock::now() + within;
  std::size_t seen = received_count();
  auto since = steady_clock::now();
  for (;;) {
    std::this_thread::sleep_for(milliseconds(5));
    const auto now = steady_clock::now();
    const std::size_t n = received_count();
    if (n != seen) {
      seen = n;
      since = now;
    } else if (now - since >= quiet) {
      return true;
    }
    if (now >= deadline) return false;
  }
}

void PlotterStandIn::run() {
  const auto start = steady_clock::now();
  std::size_t paced_taken = 0;  // bytes taken at line rate since the pace was last set so
  Pace last_pace = pace_;
  auto paced_since = start;
  char buf[4096];
  while (!stop_) {
    if (unplug_) {
      ::close(master_);
      master_ = -1;
      unplug_ = false;
      return;
    }
    const Pace pace = pace_;
    if (pace != last_pace) {
      last_pace = pace;
      paced_since = steady_clock::now();
      paced_taken = 0;
    }
    if (pace == Pace::stalled) {
      std::this_thread::sleep_for(milliseconds(2));
      continue;
    }
    std::size_t allowed = sizeof buf;
    if (pace == Pace::line_rate) {
      const auto elapsed =
          std::chrono::duration_cast<milliseconds>(steady_clock::now() - paced_since).count();
      const auto due = static_cast<std::size_t>(elapsed * 240 / 1000) + 1;
      allowed = due > paced_taken ? std::min(due - paced_taken, sizeof buf) : 0;
      if (allowed == 0) {
        std::this_thread::sleep_for(milliseconds(2));
        continue;
      }
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 2) <= 0) continue;
    const ssize_t n = ::read(master_, buf, allowed);
    if (n <= 0) {
      // The port's side is closed (EIO) until it is opened again.
      std::this_thread::sleep_for(milliseconds(2));
      continue;
    }
    paced_taken += static_cast<std::size_t>(n);
    std::lock_guard<std::mutex> lock(mutex_);
    bytes_.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace quillet::testing
