// The framework state object.
#include "common/framework.h"

#include <string>

#include "common/program.h"

namespace quillet {

Framework::Framework(platform::Host host, const ProgramTraits& traits)
    : host_(host), traits_(&traits) {}

// Resetting the colour to 0 matters: a 7 left by an earlier steady message would otherwise carry
// over to this one.
void Framework::set_message(std::string_view text) {
  pending_message_ = text;
  message_colour_ = 0;
}

void Framework::set_steady_message(std::string_view text) {
  pending_message_ = text;
  message_colour_ = 7;
}

// The blanking comes first because the hook normally leaves through continue_at and never comes
// back here.
void Framework::run_esc_cancel() {
  auto& screen = host_.screen;
  if (traits_->cancel_hides_cursor) screen.show_cursor(false);
  for (const BlankRun& run : traits_->cancel_blanks) blank_run(screen, run.row, run.col, run.count);
  if (esc_cancel_) esc_cancel_();
  continue_at(FrameworkPlace::esc_cancelled);
}

// A count of 0 or less returns before locate, so the cursor stays put; cast to size_t, -1 would
// ask for an enormous string.
void blank_run(platform::TextScreen& screen, int row, int col, int count) {
  if (count <= 0) return;
  screen.locate(row, col);
  screen.print(std::string(static_cast<std::size_t>(count), ' '));
}

}  // namespace quillet
