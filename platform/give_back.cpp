// The kept device settings: plain data in fixed slots, so a signal handler can give them back
// with tcsetattr alone.
#include "platform/give_back.h"

#include <atomic>
#include <csignal>
#include <cstddef>

namespace quillet::platform {
namespace {

struct Slot {
  volatile std::sig_atomic_t used = 0;
  int fd = -1;
  termios saved{};
};

constexpr std::size_t slot_count = 8;
Slot slots[slot_count];

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

void on_ending_signal(int sig) {
  give_back_device_settings();
  // SA_RESETHAND put the default action back and SA_NODEFER lets it act at once.
  std::raise(sig);
}

void install_handlers_once() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : ending_signals) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_ending_signal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

int hold_device_settings(int fd, const termios& saved) {
  install_handlers_once();
  for (std::size_t i = 0; i < slot_count; ++i) {
    if (slots[i].used) continue;
    slots[i].fd = fd;
    slots[i].saved = saved;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slots[i].used = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void release_device_settings(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slot_count) return;
  slots[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[slot].fd = -1;
}

void give_back_device_settings() noexcept {
  for (Slot& s : slots) {
    if (s.used) ::tcsetattr(s.fd, TCSANOW, &s.saved);
  }
}

}  // namespace quillet::platform
