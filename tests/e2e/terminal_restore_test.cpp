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

// The modes the program switched on in the terminal itself are off again at the end: the
// alternate screen left, the cursor shown, mouse reports and application cursor keys off.
::testing::AssertionResult terminal_left_clean(const std::string& out) {
  struct Mode {
    const char* what;
    const char* on;
    const char* off;
  };
  const Mode modes[] = {{"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
                        {"hidden cursor", "\x1b[?25l", "\x1b[?25h"},
                        {"mouse reports", "1000h", "1000l"},
                        {"application cursor keys", "\x1b[?1h", "\x1b[?1l"}};
  for (const Mode& m : modes) {
    const auto on = out.rfind(m.on);
    const auto off = out.rfind(m.off);
    if (off == std::string::npos || (on != std::string::npos && on > off)) {
      return ::testing::AssertionFailure() << m.what << " left on";
    }
  }
  return ::testing::AssertionSuccess();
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
  EXPECT_TRUE(terminal_left_clean(s->output()));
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
    EXPECT_TRUE(terminal_left_clean(s->output()));
  }
}

TEST(TerminalRestore, AnUncaughtFailureStillGivesTheTerminalBack) {
  // Nothing unwinds the stack then (std::terminate calls abort), so no destructor runs.
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  s->type("t");
  const auto status = s->wait_exit();
  ASSERT_TRUE(status) << s->dump();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT) << *status;
  EXPECT_TRUE(line_modes_on(s->modes()));
  EXPECT_TRUE(terminal_left_clean(s->output()));
  // The runtime's word on what was thrown goes to the user's own screen, not to the program's
  // alternate screen that is left straight after.
  const std::string& out = s->output();
  const auto given_back = out.rfind("\x1b[?1049l");
  ASSERT_NE(given_back, std::string::npos);
  EXPECT_NE(out.find("HostFailure", given_back), std::string::npos) << out.substr(given_back);
}

TEST(TerminalRestore, ASignalTheProgramWasStartedIgnoringStaysIgnored) {
  // Started under nohup (or in the background by a shell without job control), the program
  // keeps running through the signals its parent chose to ignore.
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    SessionOptions options;
    options.ignored_signals = {sig};
    auto s = start_echo_probe(options);
    ASSERT_TRUE(s);
    s->send_signal(sig);
    s->type("a");
    ASSERT_TRUE(key_echoed(*s, 1, "61"));
    EXPECT_FALSE(s->wait_exit(0ms)) << "the program ended on an ignored signal";
    s->type("q");
    const auto status = s->wait_exit();
    ASSERT_TRUE(status) << s->dump();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(line_modes_on(s->modes()));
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
