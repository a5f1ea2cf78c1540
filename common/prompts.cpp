// The Esc confirmation, the Esc cancel, the program-disk prompt and the wait they share.
#include "common/prompts.h"

#include <optional>
#include <string>

#include "common/frame.h"

namespace quillet {

namespace {
// Prints the cancel and disk prompts and waits on keyboard and light pen together. Each turn of a
// wait reads a key, updates the clock and polls the pen, and idles only when nothing came. Esc
// ends in the framework's cancel hook, which does not come back, so the code after it runs only
// when the user goes on.
constexpr TouchArea confirm_cancel_area{21, 22, 7, 11};
constexpr TouchArea confirm_continue_area{21, 22, 2, 6};
constexpr TouchArea program_disk_area{24, 24, 6, 19};
}  // namespace

void confirm_or_cancel(Framework& fw) {
  auto& screen = fw.screen();
  if (fw.traits().confirm_removes_f2_prompt && !fw.directory_listed()) blank_run(screen, 8, 9, 70);
  blank_run(screen, 22, 3, 77);
  screen.locate(22, 3);
  screen.print(std::string(1, full_block) + " PRESS Esc TO CANCEL OR ANY OTHER KEY TO CONTINUE",
               true);
  for (;;) {
    const platform::KeyText key = fw.host().keyboard.read_key();
    update_clock(fw);
    const std::optional<platform::Touch> touch = fw.host().pen.poll();
    if (touch) {
      // The touch is judged before the key, so a touch outside both areas drops even an Esc read
      // in the same turn.
      if (confirm_cancel_area.contains(*touch)) fw.run_esc_cancel();
      if (confirm_continue_area.contains(*touch)) break;
      continue;  // any other touch is ignored, and the key with it
    }
    if (!key.empty()) {
      cancel_on_esc(fw, key);
      break;
    }
    fw.host().wait.idle();
  }
  blank_run(screen, 22, 3, 67);
}

void cancel_on_esc(Framework& fw, const platform::KeyText& key) {
  if (key.empty() || key[0] != '\x1b') return;
  fw.run_esc_cancel();
}

void wait_for_program_disk(Framework& fw) {
  auto& screen = fw.screen();
  screen.locate(24, 13);
  screen.print(std::string(1, full_block) +
               " INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND PRESS ANY KEY");
  cancel_on_esc(fw, wait_for_key_or_touch(fw, program_disk_area));
}

platform::KeyText wait_for_key_or_touch(Framework& fw, const TouchArea& area) {
  for (;;) {
    platform::KeyText key = fw.host().keyboard.read_key();
    update_clock(fw);
    const std::optional<platform::Touch> touch = fw.host().pen.poll();
    // Here a key wins over a touch of the same turn. Past this line key is empty, which
    // cancel_on_esc takes as going on.
    if (!key.empty()) return key;
    if (touch && area.contains(*touch)) return key;
    if (!touch) fw.host().wait.idle();
  }
}

}  // namespace quillet
