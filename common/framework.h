// The state both programs share for their frame, message line and prompts, and the few ways in
// which the menu program and the plotter program differ there, kept as data.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/names.h"
#include "platform/host.h"

namespace quillet {

// A stretch of one row that a routine blanks: `count` blanks from `col`.
struct BlankRun {
  int row;
  int col;
  int count;
};

// What a touch does during the name entry (see name_entry.h).
enum class EntryTouchAction {
  finish,         // ends the entry as typed so far
  finish_with_r,  // ends it with the entry "R" (back)
  directory,      // asks for the directory, as F2 does (name mode only)
};

// A rectangle of cells and what a touch inside it does during the name entry.
struct EntryTouch {
  int first_row, last_row;
  int first_col, last_col;
  EntryTouchAction action;
};

// How F2 during the name entry asks for the data diskette before it lists.
enum class DirectoryRequest {
  // The plotter: ask only while the F2 prompt stands unlisted (blanking it first); later F2s
  // list at once.
  ask_while_prompt_unlisted,
  // The menu program: blank the work area, and ask every time when both drives are drive A.
  blank_and_ask_each_time,
};

// The differences between the two programs for everything in common/ that draws or waits.
// Each program keeps its own table (menu/menu_traits.h, plotter/plotter_traits.h).
struct ProgramTraits {
  // The menu program's frame ends by showing the pending message; the plotter's support menu
  // shows it itself after its options.
  bool frame_shows_message;
  // The Esc cancel blanks these runs (and, for the menu program, hides the cursor) before the
  // program's own cancel hook runs.
  std::span<const BlankRun> cancel_blanks;
  bool cancel_hides_cursor;
  // The menu program's Esc prompt first removes the F2 prompt on row 8 while no directory has
  // been listed since the program started.
  bool confirm_removes_f2_prompt;
  // Touch areas of the name entry, tried in order.
  std::span<const EntryTouch> entry_touches;
  // The menu program blanks the message line when an entry finishes.
  bool entry_finish_blanks_message;
  // The plotter forgets an earlier listing whenever it shows the F2 prompt again; in the menu
  // program one listing since the start is enough for good.
  bool offer_resets_listed;
  DirectoryRequest directory_request;
  // The data-diskette prompt text (after the full block) and whether Esc there cancels.
  std::string_view data_diskette_prompt;
  bool data_diskette_esc_cancels;
};

// The framework state object: one per running program, shared by every screen.
class Framework {
 public:
  // The traits live as long as the program (a program's own table).
  Framework(platform::Host host, const ProgramTraits& traits);

  platform::Host& host() { return host_; }
  platform::TextScreen& screen() { return host_.screen; }
  const ProgramTraits& traits() const { return *traits_; }

  // The pending message: shown once by show_message, then emptied. Longer texts are cut to the
  // 67 columns of the message line when shown.
  const std::string& pending_message() const { return pending_message_; }
  // Sets a blinking message (message colour 0).
  void set_message(std::string_view text);
  // Sets a message shown steady (message colour 7).
  void set_steady_message(std::string_view text);
  // Message colour: 0 = not set (shown as 23, blinking), 7 = steady, else used as given.
  std::int16_t message_colour() const { return message_colour_; }
  void set_message_colour(std::int16_t colour) { message_colour_ = colour; }
  void clear_message() {
    pending_message_.clear();
    message_colour_ = 0;
  }

  // The program's current names and drives: the one copy its screens work on.
  NameSetup& names() { return names_; }
  const NameSetup& names() const { return names_; }

  // The time text the clock drew last ("" forces the next update to redraw).
  const std::string& remembered_time() const { return remembered_time_; }
  void set_remembered_time(std::string text) { remembered_time_ = std::move(text); }

  // Whether a directory has been listed since the F2 prompt was shown (see offer_directory).
  bool directory_listed() const { return directory_listed_; }
  void set_directory_listed(bool listed) { directory_listed_ = listed; }

  // The program's Esc cancel: abandons whatever screen is active (closes files, empties stores,
  // shows the program's main menu) and ends with continue_at. cancel_on_esc blanks
  // the program's cancel areas before it runs the hook.
  void set_esc_cancel(std::function<void()> hook) { esc_cancel_ = std::move(hook); }
  // Runs the cancel: the blanks of the traits, then the hook. When there is no hook, or it
  // returns, continues at FrameworkPlace::esc_cancelled.
  [[noreturn]] void run_esc_cancel();

 private:
  platform::Host host_;
  const ProgramTraits* traits_;
  std::string pending_message_;
  std::int16_t message_colour_ = 0;
  std::string remembered_time_;
  bool directory_listed_ = false;
  NameSetup names_;
  std::function<void()> esc_cancel_;
};

// The full-block character that starts every option and prompt (PC code 219).
inline constexpr char full_block = '\xDB';

// Blanks `count` columns of `row` from `col` (cursor left after the blanks).
void blank_run(platform::TextScreen& screen, int row, int col, int count);

}  // namespace quillet
