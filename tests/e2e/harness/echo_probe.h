// The probe program in its key-echo mode, started and ready, for the terminal backend's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {

// Starts name_entry_probe --echo in a terminal of the given size; nullptr (after a test
// failure showing the screen) when its screen does not appear.
std::unique_ptr<PtySession> start_echo_probe(int rows = 25, int cols = 80);
// The same with further options (its arguments are set to --echo).
std::unique_ptr<PtySession> start_echo_probe(SessionOptions options);

// Waits until the probe's whole screen is shown (its title, and the cursor it puts last).
bool echo_screen_shown(PtySession& s);

// Waits for the echo of key number `count` on row 3 ("KEY 3: 00 3B") and says what arrived.
::testing::AssertionResult key_echoed(PtySession& s, int count, const std::string& hex);

}  // namespace quillet::e2e
