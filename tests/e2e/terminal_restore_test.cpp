// The terminal is given back in its original modes however the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <string>

#include "tests/e2e/harness/echo_probe.h"
#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

::testing::AssertionResult line_modes_on(const termios& t) {
  if ((t.c_lflag & ECHO) && (t.c_lflag & ICANON) && (t.c_lflag & ISIG)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "ECHO " << !!(t.c_lflag & ECHO) << " ICANON " << !!(t.c_lflag & ICANON) << " ISIG "
         << !!(t.c_lflag & ISIG);
}

// What the program writes last leaves the alternate screen with the cursor shown.
bool left_alternate_screen(const std::string& out) {
  const auto leave = out.rfind("\x1b[?1049l");
  return leave != std::string::npos && out.find("\x1b[?1049h", leave) == std::string::npos &&
         out.find("\x1b[?25h") != std::string::npos;
}

TEST(TerminalRestore, NormalExitGivesTheTerminalBack) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  // While the program runs the terminal is in its character-at-a-time modes.
  EXPECT_FALSE(s->modes().c_lflag & ECHO);
  EXPECT_FALSE(s->modes().c_lflag & ICANON);
  s->type("q");
  const auto status = s->wait_exit();
  ASSERT_TRUE(status) << s->dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(line_modes_on(s->modes()));
  EXPECT_TRUE(left_alternate_screen(s->output()));
}

TEST(TerminalRestore, EndingSignalRestoresThenEndsTheProgramBySignal) {
  struct Case {
    const char* what;
    int sig;
    bool by_key;  // Ctrl-C typed at the terminal instead of kill()
  };
  const Case cases[] = {{"SIGTERM", SIGTERM, false},
                        {"SIGHUP", SIGHUP, false},
                        {"SIGINT", SIGINT, false},
                        {"Ctrl-C", SIGINT, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = start_echo_probe();
    ASSERT_TRUE(s);
    if (c.by_key) {
      s->type_char(U'\x03');
    } else {
      s->send_signal(c.sig);
    }
    const auto status = s->wait_exit();
    ASSERT_TRUE(status) << s->dump();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.sig) << *status;
    EXPECT_TRUE(line_modes_on(s->modes()));
    EXPECT_TRUE(left_alternate_screen(s->output()));
  }
}

TEST(TerminalRestore, ProgramGoingOnAfterAFailedChainTakesTheTerminalAgain) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  s->type("c");  // the probe hands the terminal over as before an exec, then goes on
  ASSERT_TRUE(key_echoed(*s, 1, "63"));
  const std::size_t handed_over = s->output().rfind("\x1b[?1049l");
  ASSERT_NE(handed_over, std::string::npos);
  EXPECT_NE(s->output().find("\x1b[?1049h", handed_over), std::string::npos);
  s->type("a");
  EXPECT_TRUE(key_echoed(*s, 2, "61"));
  EXPECT_TRUE(echo_screen_shown(*s));
  EXPECT_FALSE(s->modes().c_lflag & ECHO);
  s->type("q");
  const auto status = s->wait_exit();
  ASSERT_TRUE(status) << s->dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(line_modes_on(s->modes()));
}

}  // namespace
}  // namespace quillet::e2e
