// Helpers the framework's prompt tests share: a screen full of one character, and how a
// prompt ended.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/program.h"
#include "platform/fake/scripted_input.h"
#include "platform/text_screen.h"

namespace quillet::testing {

// Fills every cell, so a test can see exactly what a prompt blanked.
inline void fill_screen(platform::TextScreen& screen, char c) {
  for (int row = 1; row <= platform::TextScreen::rows; ++row) {
    screen.locate(row, 1);
    screen.print(std::string(platform::TextScreen::cols, c));
  }
}

// Runs `body`: "returned", "cancelled" (it continued at `cancelled_place`) or "waiting" (the
// script ran out first).
template <ProgramPlace Place>
std::string outcome_of(const std::function<void()>& body, Place cancelled_place) {
  try {
    body();
    return "returned";
  } catch (const ContinueAt<Place>& at) {
    EXPECT_EQ(at.place, cancelled_place);
    return "cancelled";
  } catch (const platform::ScriptExhausted&) {
    return "waiting";
  }
}

}  // namespace quillet::testing
