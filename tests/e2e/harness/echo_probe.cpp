// start_echo_probe and key_echoed.
#include <gtest/gtest.h>

#include "tests/e2e/harness/echo_probe.h"

#include <utility>

namespace quillet::e2e {

// Starts the probe program in echo mode and checks the keys it reports by polling its screen. Both
// start functions end in the one taking options, which returns a session only once the title and
// final cursor position are seen, so tests can send keys at once.
bool echo_screen_shown(PtySession& s) {
  // The cursor is put last, after the whole screen has been drawn.
  return s.wait_until([&] {
    return s.row_utf8(1).rfind("KEY ECHO", 0) == 0 && s.cursor_row() == 10 && s.cursor_col() == 20;
  });
}

std::unique_ptr<PtySession> start_echo_probe(int rows, int cols) {
  SessionOptions options;
  options.rows = rows;
  options.cols = cols;
  return start_echo_probe(std::move(options));
}

std::unique_ptr<PtySession> start_echo_probe(SessionOptions options) {
  options.args = {"--echo"};
  auto s = std::make_unique<PtySession>(built_program("name_entry_probe"), options);
  if (!echo_screen_shown(*s)) {
    ADD_FAILURE() << "the probe did not show its screen\n" << s->dump();
    return nullptr;
  }
  return s;
}

::testing::AssertionResult key_echoed(PtySession& s, int count, const std::string& hex) {
  // The key number is part of the text, so a lost or extra key fails too. For count 3 and "00 3B",
  // row 3 must begin with "KEY 3: 00 3B ".
  const std::string want = "KEY " + std::to_string(count) + ": " + hex + " ";
  if (s.wait_until([&] { return s.row_utf8(3).rfind(want, 0) == 0; })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected \"" << want << "\" on row 3\n" << s.dump();
}

}  // namespace quillet::e2e
