// The watched send: lines through the port's wait hook, the live line, the stop on a signal.
#include "plotter/batch/sender.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

#include "platform/failure.h"
#include "platform/plotter_channel.h"
#include "plotter/batch/batch_plot.h"

namespace quillet::plotter {

namespace {

using clock_type = std::chrono::steady_clock;

// How long the stop may take: finishing the line in flight, and the put-away lines.
constexpr std::chrono::seconds stop_allowance{3};
// One start bit, eight data or parity bits and one stop bit make ten bits a character, so 2400 /
// 10 = 240. It only feeds the time-left estimate; nothing is paced by it.
constexpr double line_chars_per_second = 240;  // 2400 baud, 10 bits a character

// Shared by the handler, the wait hook and the send loop. A handler may portably write only such a
// type, so it stores the signal number (0 for none) and the work is done outside it.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void note_stop(int number) { stop_signal = number; }

// SIGINT and SIGTERM only mark the stop while the send runs; what was there comes back after.
class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers go in, so a stop left from an earlier send can't end this one at
    // its first line.
    stop_signal = 0;
    struct sigaction action {};
    // The flags stay zero, so without SA_RESTART a blocking system call can return with EINTR when
    // the signal comes instead of simply resuming.
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

// The port's wait hook: keeps the live line going, and after a stop gives the line a few
// seconds before it is abandoned (a stalled plotter).
class WatchingWait final : public platform::LineWait {
 public:
  // Both arguments are kept as references and must outlive this object; progress is the same
  // record that the send loop updates.
  WatchingWait(SendProgress& progress, const std::function<void(const SendProgress&)>& show)
      : progress_(progress), show_(show) {}

  bool keep_waiting(platform::LineWaitReason reason) override {
    const auto now = clock_type::now();
    if (reason == platform::LineWaitReason::clear_to_send) {
      // The start is taken only at the first call of a wait, so repeated calls measure the whole
      // wait and not the gap between two calls.
      if (!waiting_for_cts_) cts_since_ = now;
      waiting_for_cts_ = true;
      progress_.cts_wait_seconds = std::chrono::duration<double>(now - cts_since_).count();
    } else {
      waiting_for_cts_ = false;
      progress_.cts_wait_seconds = 0;
    }
    // Shows the line at most five times a second from here, since the send loop can't show
    // anything while a write is blocked.
    if (show_ && now - last_shown_ >= std::chrono::milliseconds(200)) {
      last_shown_ = now;
      show_(progress_);
    }
    // The allowance runs from the first call that notices the signal, not from the signal itself;
    // later calls keep that time.
    if (stop_signal != 0 && !stop_seen_) {
      stop_seen_ = true;
      stop_at_ = now;
    }
    if (stop_seen_ && now - stop_at_ > stop_allowance) {
      abandoned_ = true;
      return false;
    }
    return true;
  }
  // Called after each written line, because the hook may not run again before the next one.
  // Without it a later CTS wait would be counted from the start of an earlier one.
  void line_done() {
    waiting_for_cts_ = false;
    progress_.cts_wait_seconds = 0;
  }
  // Starts the put-away lines' allowance afresh.
  void start_stop_allowance() {
    // Marking the stop as seen keeps keep_waiting() from setting stop_at_ again. Time spent on the
    // line in flight therefore doesn't shorten the put-away.
    stop_seen_ = true;
    stop_at_ = clock_type::now();
  }
  bool was_abandoned() const { return abandoned_; }

 private:
  SendProgress& progress_;
  const std::function<void(const SendProgress&)>& show_;
  bool waiting_for_cts_ = false;
  clock_type::time_point cts_since_{};
  clock_type::time_point last_shown_{};
  bool stop_seen_ = false;
  clock_type::time_point stop_at_{};
  bool abandoned_ = false;
};

// Follows the stream for the live line and the put-away: the pen, an open HP-GL label.
struct StreamState {
  bool dmpl = false;
  bool in_label = false;
  // Takes the stream in order, a whole line at a time, as in_label carries over from one call to
  // the next. In HP-GL, "SP3;LBSP1" and an ETX leave pen 3: the second SP is label text and is
  // skipped.
  void follow(std::string_view line, SendProgress& p) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (in_label) {
        in_label = c != '\x03';
        continue;
      }
      const std::string_view rest = line.substr(i);
      if (!dmpl) {
        if (rest.starts_with("LB")) {
          in_label = true;
          ++i;
        } else if (rest.starts_with("SP")) {
          p.pen = number_after(rest.substr(2));
        }
      } else if (rest.starts_with("P ") && (i == 0 || line[i - 1] == ' ')) {
        p.pen = number_after(rest.substr(2));
      }
    }
  }
  // Skips leading blanks and reads digits until the value reaches 1000, so a long digit run can't
  // overflow. No digits give 0, so a bare "SP;" counts as no pen.
  static int number_after(std::string_view s) {
    int v = 0;
    std::size_t k = 0;
    while (k < s.size() && s[k] == ' ') ++k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9' && v < 1000) v = v * 10 + (s[k++] - '0');
    return v;
  }
};

std::string minutes(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 becomes 60 and prints as "1:00", never
  // as "0:60".
  const long s = static_cast<long>(seconds + 0.5);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
  return buffer;
}

}  // namespace

std::string progress_text(const SendProgress& p) {
  std::string text;
  if (p.page > 0) {
    text +=
        "page " + std::to_string(p.page) + ", colour pass " + std::to_string(p.colour_pass) + ", ";
  }
  text += p.pen > 0 ? "pen " + std::to_string(p.pen) + ", " : std::string("no pen, ");
  // An empty stream counts as complete, which also avoids dividing by zero. Otherwise the
  // percentage is cut, not rounded: 4096 of 15000 gives 27.
  const int percent = p.total == 0 ? 100 : static_cast<int>(p.sent * 100 / p.total);
  text +=
      std::to_string(p.sent) + " of " + std::to_string(p.total) + " bytes (" +
      std::to_string(percent) + "%), about " +
      minutes(static_cast<double>(p.total - std::min(p.sent, p.total)) / line_chars_per_second) +
      " left at 2400 baud";
  // Waits under a second stay out of the line, so ordinary short handshakes don't make it flicker.
  if (p.cts_wait_seconds >= 1) {
    text += ", waiting for the plotter (CTS) " +
            std::to_string(static_cast<int>(p.cts_wait_seconds)) + " s";
  }
  return text;
}

std::string put_away_lines(bool dmpl, bool in_label) {
  if (dmpl) return "U \r@ \r";
  // The ETX has to come first: inside an open label the plotter would letter PU and SP as text
  // instead of obeying them.
  return std::string(in_label ? "\x03\r" : "") + "PU;\rSP;\r";
}

SendOutcome send_watched(const std::string& port, const std::string& bytes,
                         const std::vector<PageMark>& pages, bool dmpl,
                         const std::function<void(const SendProgress&)>& show_progress) {
  // Opening is passed on as a function so that it happens with the stop handlers in place and
  // inside the other overload's try block.
  return send_watched([&port] { return open_port(port); }, port, bytes, pages, dmpl, show_progress);
}

SendOutcome send_watched(const std::function<std::unique_ptr<platform::PlotterChannel>()>& open,
                         const std::string& port, const std::string& bytes,
                         const std::vector<PageMark>& pages, bool dmpl,
                         const std::function<void(const SendProgress&)>& show_progress) {
  SendOutcome outcome;
  std::size_t next_page = 0;
  // Set a second back so that the first line sent is shown at once.
  auto last_shown = clock_type::now() - std::chrono::seconds(1);
  SendProgress progress;
  progress.total = bytes.size();
  StreamState stream{dmpl};
  const StopSignals signals;
  // Declared before the channel, which is given its address, so it is destroyed after it. The
  // signal handlers, declared earlier still, are restored last.
  WatchingWait wait(progress, show_progress);
  std::unique_ptr<platform::PlotterChannel> channel;
  bool opened = false;
  const auto stopped = [&](const std::string& how) {
    outcome.end = SendOutcome::End::stopped;
    outcome.signal = stop_signal;
    outcome.message = "stopped by " + std::string(stop_signal == SIGTERM ? "SIGTERM" : "Ctrl-C") +
                      " after " + std::to_string(progress.sent) + " of " +
                      std::to_string(progress.total) + " bytes: " + how;
  };
  try {
    channel = open();
    opened = true;
    channel->set_line_wait(&wait);
    for (std::size_t at = 0; at < bytes.size();) {
      // Checked only between lines, so a stop doesn't cut a plotter command in half.
      if (stop_signal != 0) break;
      std::size_t end = bytes.find('\r', at);
      end = end == std::string::npos ? bytes.size() : end + 1;
      const std::string_view line = std::string_view(bytes).substr(at, end - at);
      // Marks must be in ascending offset order. Several may be passed at once, and the last one
      // at or before this line wins.
      while (next_page < pages.size() && pages[next_page].offset <= at) {
        progress.page = pages[next_page].page;
        progress.colour_pass = pages[next_page].colour_pass;
        ++next_page;
      }
      // If this throws, the statements below are skipped, so sent and the label state describe
      // only lines whose write returned.
      channel->write(line);
      wait.line_done();
      stream.follow(line, progress);
      progress.sent = end;
      at = end;
      // A few times a second, and the last line.
      const auto now = clock_type::now();
      if (show_progress &&
          (now - last_shown >= std::chrono::milliseconds(100) || at >= bytes.size())) {
        last_shown = now;
        show_progress(progress);
      }
    }
    // A signal that arrives during the last line doesn't count as a stop, because there is nothing
    // left to hold back.
    if (stop_signal != 0 && progress.sent < bytes.size()) {
      wait.start_stop_allowance();
      const std::string tidy = put_away_lines(dmpl, stream.in_label);
      for (std::size_t at = 0; at < tidy.size();) {
        // Each put-away line must end in a carriage return: with none found, npos + 1 would wrap
        // to 0 and the loop would not end.
        const std::size_t end = tidy.find('\r', at) + 1;
        channel->write(std::string_view(tidy).substr(at, end - at));
        at = end;
      }
      channel->close();
      stopped(std::string(stream.in_label ? "the label ended, " : "") +
              "the pen lifted and put away");
      return outcome;
    }
    channel->close();
  } catch (const platform::HostFailure& failure) {
    // Only an abandoned or cancelled wait counts as a stop. Any other port failure is reported as
    // a failure, even with a signal pending.
    if (stop_signal != 0 && (wait.was_abandoned() || failure.error_number == ECANCELED)) {
      stopped(
          "the plotter took nothing more, so what was queued was discarded; the pen may "
          "still be down");
      return outcome;
    }
    outcome.end = SendOutcome::End::failed;
    outcome.message = port_failure_text(port, failure);
    // A failure to open gets no byte count.
    if (opened) {
      outcome.message += " (" + std::to_string(progress.sent) + " of " +
                         std::to_string(progress.total) + " bytes sent)";
    }
    return outcome;
  }
  if (stop_signal != 0) outcome.signal = stop_signal;  // came after the last line: sent all
  return outcome;
}

}  // namespace quillet::plotter
