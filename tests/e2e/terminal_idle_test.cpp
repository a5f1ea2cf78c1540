// The terminal backend's wait for input, seen from outside: a waiting program uses no CPU.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "tests/e2e/harness/echo_probe.h"
#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

TEST(TerminalIdle, AProgramThatOutlivesItsTerminalGoesOnSleeping) {
  // Started under nohup, the program survives its terminal going away. A hung-up terminal
  // reports input (and end of file) at once every time it is asked; the wait must not take that
  // for a key, or the input loop spins at full speed for as long as the program lives.
  SessionOptions options;
  options.ignored_signals = {SIGHUP};
  auto s = start_echo_probe(options);
  ASSERT_TRUE(s);
  s->type("a");
  ASSERT_TRUE(key_echoed(*s, 1, "61"));  // the input loop has gone round and waits again
  s->hang_up();
  const auto before = s->cpu_seconds();
  ASSERT_TRUE(before);
  double used = 0;
  // A spinning loop has used a quarter of a second long before this ends; a sleeping one next
  // to nothing. (A starved spinning loop might slip through; a sleeping one never fails.)
  EXPECT_FALSE(s->wait_until(
      [&] {
        used = s->cpu_seconds().value_or(*before) - *before;
        return used > 0.25;
      },
      1500ms))
      << "the program used " << used << " s of CPU after its terminal went away";
  s->send_signal(SIGTERM);
  const auto status = s->wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
}

}  // namespace
}  // namespace quillet::e2e
