// Keys, light-pen touches and the passing of time, played to a program from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/fake/fake_clock.h"
#include "platform/input_wait.h"
#include "platform/keys.h"

namespace quillet::platform {

// Thrown by idle() when the script has nothing left: the program would wait for ever, so the
// test ends here. Tests expect it where the program is meant to be left waiting for input.
// Not a std::exception, so no program catch of those swallows it.
struct ScriptExhausted {
  std::string what;
};

// Thrown when an input loop reads thousands of times without waiting (a spinning loop), or
// keeps waiting while the scripted event at the head is never read.
struct SpinDetected {
  std::string what;
};

// The script is one queue of events in order. read_key() takes a key only when a key is at the
// head, poll() a touch only when a touch is; idle() carries out a time step at the head. So a
// test says "type 3, then touch row 8, then let two minutes pass" and the program meets them in
// that order, whichever device it reads first.
class ScriptedInput : public Keyboard, public LightPen, public InputWait {
 public:
  // Consecutive empty reads (keyboard and pen together) without an idle() that count as a spin.
  static constexpr int spin_limit = 5000;
  // Consecutive idle() calls while a key or touch waits unread that count as a stuck loop.
  static constexpr int stuck_limit = 1000;

  explicit ScriptedInput(FakeClock& clock) : clock_(clock) {}

  // One key text ("3", key::f1, key::enter).
  ScriptedInput& key(const KeyText& k);
  // Several key texts in order.
  ScriptedInput& keys(std::initializer_list<KeyText> ks);
  // Every byte of `text` typed as one ordinary key.
  ScriptedInput& type(std::string_view text);
  // A light-pen touch at the cell (row 1-25, column 1-80).
  ScriptedInput& touch(int row, int col);
  // Time passing while the program waits: idle() moves the clock on by this much.
  ScriptedInput& wait_seconds(std::int64_t seconds);
  ScriptedInput& wait_minutes(std::int64_t minutes) { return wait_seconds(minutes * 60); }
  // The program's wait running to the start of the next minute.
  ScriptedInput& wait_next_minute();
  // Runs `action` when the program reaches this point of the script (its next read, poll or
  // wait once everything before it has been taken): a diskette put back while a prompt waits.
  ScriptedInput& then(std::function<void()> action);

  KeyText read_key() override;
  std::optional<Touch> poll() override;
  void idle() override;

  bool exhausted() const { return script_.empty(); }
  std::size_t pending() const { return script_.size(); }
  // Plotting reads the keyboard between plotter commands without ever waiting; a test of such a
  // loop switches the spin detector off.
  void set_spin_detection(bool on) { spin_detection_ = on; }
  // Reads made so far that found nothing, and idle() calls, for tests of the loops themselves.
  std::int64_t empty_reads() const { return empty_reads_total_; }
  std::int64_t idles() const { return idles_; }

 private:
  struct Wait {
    std::int64_t seconds;  // < 0: to the next minute
  };
  using Event = std::variant<KeyText, Touch, Wait, std::function<void()>>;

  void empty_read(const char* device);
  void run_actions();

  FakeClock& clock_;
  std::deque<Event> script_;
  bool spin_detection_ = true;
  int empty_run_ = 0;
  int stuck_run_ = 0;
  std::int64_t empty_reads_total_ = 0;
  std::int64_t idles_ = 0;
};

}  // namespace quillet::platform
