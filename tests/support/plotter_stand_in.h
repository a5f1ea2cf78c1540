// A plotter on a pseudo-terminal for tests: the program opens port() as its serial port, the
// stand-in reads the other end in a thread of its own and records every byte. It reads at full
// speed, at the line's 240 characters a second, or not at all (a stalled plotter), and unplug()
// closes its end (the port hangs up).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace quillet::testing {

class PlotterStandIn {
 public:
  enum class Pace { full_speed, line_rate, stalled };

  explicit PlotterStandIn(Pace pace = Pace::full_speed);
  ~PlotterStandIn();
  PlotterStandIn(const PlotterStandIn&) = delete;
  PlotterStandIn& operator=(const PlotterStandIn&) = delete;

  // The device path the program opens ("" when no pseudo-terminal could be had).
  const std::string& port() const { return port_; }
  void set_pace(Pace pace);
  // Closes the plotter's end: the port hangs up and writes to it fail.
  void unplug();

  std::string received() const;
  std::size_t received_count() const;
  // Waits until at least `count` bytes came; false when `within` passed first.
  bool wait_for(std::size_t count, std::chrono::milliseconds within) const;
  // Waits until nothing new came for `quiet`; false when `within` passed first.
  bool wait_until_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds within) const;

 private:
  void run();

  int master_ = -1;
  std::string port_;
  std::atomic<Pace> pace_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> unplug_{false};
  mutable std::mutex mutex_;
  std::string bytes_;
  std::thread reader_;
};

}  // namespace quillet::testing
