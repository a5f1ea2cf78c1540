// The real terminal: shows a TextScreen through ncursesw and turns keys and mouse presses into
// key texts and light-pen touches.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/input_wait.h"
#include "platform/keys.h"
#include "platform/terminal_input.h"
#include "platform/text_screen.h"

namespace quillet::platform {

// One terminal session for the whole program. Constructing it takes over the terminal (cbreak,
// no echo, keypad, mouse presses, Esc after 25 ms); destroying it, exit(), SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, abort(), an uncaught exception (before the runtime reports it) and
// before_exec() give the terminal back as it was (a signal the program was started ignoring
// stays ignored). A signal or an uncaught exception also gives open devices their settings back
// (platform/give_back). Only one may exist at a time.
//
// The screen is shown in the terminal's top-left 80 x 25 cells. It is presented (redrawn when
// its version changed) on every key read and every idle(); a program that works for a long
// time without reading keys calls present() after drawing what the user should see.
class TerminalBackend : public Keyboard, public LightPen, public InputWait, public WindowTitle {
 public:
  TerminalBackend(const TextScreen& screen, Clock& clock);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  KeyText read_key() override;
  std::optional<Touch> poll() override;
  // Waits until input arrives or the clock's next minute begins; resizes are handled meanwhile.
  void idle() override;

  // Redraws the terminal when the screen changed since it was last shown.
  void present();

  // Puts the terminal back in its original modes; usable as ExecChainer's before_exec. When the
  // exec then fails and the program goes on, the next key read, present() or idle() takes the
  // terminal again and redraws the screen.
  static void before_exec();
  // Sets the window's title where the terminal has one (an xterm-like terminal, or one whose
  // terminfo can write a status line); the first title saves the old one, which the end of the
  // session (and a signal, and before_exec) puts back. Only printable ASCII is shown.
  void set_title(std::string_view text) override;

 private:
  void resume_after_exec();
  void pump_input();
  void handle_resize();
  void draw(bool force);
  void draw_notice();
  bool too_small() const;

  const TextScreen& screen_;
  Clock& clock_;
  TerminalInput input_;
  std::uint64_t shown_version_ = 0;
  bool shown_once_ = false;
  bool notice_shown_ = false;
  int cursor_state_ = -1;  // last curs_set value sent
};

}  // namespace quillet::platform
