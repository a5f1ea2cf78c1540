// The framework state object and the two programs' differences as tables.
#include "common/framework.h"

#include <string>

#include "platform/continuation.h"

namespace quillet {

namespace {

constexpr BlankRun menu_cancel_blanks[] = {
    {4, 10, 70}, {6, 1, 80},  {7, 1, 80},  {8, 1, 80},  {9, 1, 80},
    {10, 1, 80}, {11, 1, 80}, {12, 1, 80}, {13, 1, 80}, {14, 1, 80},
    {15, 1, 80}, {16, 1, 80}, {17, 1, 80}, {18, 1, 80}, {19, 1, 80},
};
constexpr BlankRun plotter_cancel_blanks[] = {{4, 20, 40}, {11, 20, 40}};

constexpr EntryTouch menu_entry_touches[] = {
    {22, 22, 1, 9, EntryTouchAction::finish},
    {8, 8, 6, 19, EntryTouchAction::directory},
};
// The plotter's prompt row answers R right of its block; the page prompt rows 11-14 finish too.
constexpr EntryTouch plotter_entry_touches[] = {
    {22, 22, 10, 80, EntryTouchAction::finish_with_r},
    {22, 22, 1, 9, EntryTouchAction::finish},
    {11, 14, 31, 80, EntryTouchAction::finish},
    {8, 8, 1, 19, EntryTouchAction::directory},
};

const ProgramTraits menu_traits{
    .kind = ProgramKind::menu,
    .frame_shows_message = true,
    .cancel_blanks = menu_cancel_blanks,
    .cancel_hides_cursor = true,
    .confirm_removes_f2_prompt = true,
    .entry_touches = menu_entry_touches,
    .entry_finish_blanks_message = true,
    .offer_resets_listed = false,
    .directory_request = DirectoryRequest::blank_and_ask_each_time,
    .data_diskette_prompt = " INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY",
    .data_diskette_esc_cancels = false,
};

const ProgramTraits plotter_traits{
    .kind = ProgramKind::plotter,
    .frame_shows_message = false,
    .cancel_blanks = plotter_cancel_blanks,
    .cancel_hides_cursor = false,
    .confirm_removes_f2_prompt = false,
    .entry_touches = plotter_entry_touches,
    .entry_finish_blanks_message = false,
    .offer_resets_listed = true,
    .directory_request = DirectoryRequest::ask_while_prompt_unlisted,
    .data_diskette_prompt = " INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY   ",
    .data_diskette_esc_cancels = true,
};

}  // namespace

const ProgramTraits& traits_of(ProgramKind kind) {
  return kind == ProgramKind::menu ? menu_traits : plotter_traits;
}

Framework::Framework(platform::Host host, ProgramKind kind)
    : host_(host), traits_(&traits_of(kind)) {}

void Framework::set_message(std::string_view text) {
  pending_message_ = text;
  message_colour_ = 0;
}

void Framework::set_steady_message(std::string_view text) {
  pending_message_ = text;
  message_colour_ = 7;
}

void Framework::run_esc_cancel() {
  auto& screen = host_.screen;
  if (traits_->cancel_hides_cursor) screen.show_cursor(false);
  for (const BlankRun& run : traits_->cancel_blanks) blank_run(screen, run.row, run.col, run.count);
  if (esc_cancel_) esc_cancel_();
  platform::continue_at(unhooked_cancel_place);
}

void blank_run(platform::TextScreen& screen, int row, int col, int count) {
  if (count <= 0) return;
  screen.locate(row, col);
  screen.print(std::string(static_cast<std::size_t>(count), ' '));
}

}  // namespace quillet
