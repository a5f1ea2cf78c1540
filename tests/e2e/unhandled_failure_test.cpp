// A program run as the programs run (run_on_terminal) that meets a failure nothing handles: the
// terminal is given back first, then one clear line on standard error, status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <string>

#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

TEST(UnhandledFailure, TheTerminalComesBackThenOneLineSaysWhatFailed) {
  SessionOptions options;
  options.args = {"--echo", "--on-host"};
  PtySession s(built_program("name_entry_probe"), options);
  ASSERT_TRUE(s.wait_until([&] { return s.row_utf8(1).rfind("KEY ECHO", 0) == 0; })) << s.dump();
  s.type("t");
  const auto status = s.wait_exit();
  ASSERT_TRUE(status) << s.dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  const termios t = s.modes();
  EXPECT_TRUE((t.c_lflag & ECHO) && (t.c_lflag & ICANON));
  const std::string& out = s.output();
  const auto given_back = out.rfind("\x1b[?1049l");
  ASSERT_NE(given_back, std::string::npos);
  const std::string after = out.substr(given_back);
  const std::string line =
      "name_entry_probe: ended on a failure it cannot handle: media_error during read of probe";
  EXPECT_NE(after.find(line), std::string::npos) << after;
  EXPECT_EQ(after.find("terminate"), std::string::npos) << "no runtime abort message";
}

}  // namespace
}  // namespace quillet::e2e
