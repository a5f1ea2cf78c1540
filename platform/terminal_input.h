// What the terminal delivers (keys it reports by code, characters, mouse presses) as the old
// key texts and light-pen touches, and the type-ahead that keeps them until they are read.
// Plain values in and out: the terminal library's own codes are named by the backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/keys.h"

namespace quillet::platform {

// The keys a terminal reports by code instead of as a character.
enum class TerminalKey : std::uint8_t {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  home,
  up,
  page_up,
  left,
  right,
  end,
  down,
  page_down,
  insert,
  del,
  enter,      // the keypad's Enter
  backspace,  // Backspace as the terminal's own key code
  other,      // any key the old keyboard had no code for
};

// A mouse report: the terminal cell (0-based) and whether it was the left button going down.
struct MousePress {
  int y = -1;
  int x = -1;
  bool left_button = false;
};

// One thing read from the terminal.
struct TerminalEvent {
  enum class Kind : std::uint8_t { character, key, mouse };
  Kind kind = Kind::character;
  char32_t ch = 0;                       // Kind::character: a Unicode code point
  TerminalKey key = TerminalKey::other;  // Kind::key
  MousePress mouse;                      // Kind::mouse
};

// A key reported by code as its key text: NUL + the PC scan code, Enter and Backspace as their
// characters; "" for one the old keyboard had no code for.
KeyText key_text_of(TerminalKey key);

// A character as a key text: Enter and Backspace in every form a terminal sends them, other
// characters as their PC code; "" for NUL (it would look like the start of an extended key)
// and for a character the PC set does not have.
KeyText key_text_of(char32_t ch);

// A mouse report as a light-pen touch (row 1-25, column 1-80): only a left-button press inside
// the old screen, and only while the terminal is large enough to show all of it.
std::optional<Touch> touch_of(const MousePress& press, bool screen_fits);

// The type-ahead: key texts in the order they came, the latest touch.
class TerminalInput {
 public:
  // Type-ahead beyond this is dropped, as a full keyboard buffer did.
  static constexpr std::size_t keys_kept = 64;

  void take(const TerminalEvent& event, bool screen_fits);

  // The oldest key text not yet read; "" when there is none.
  KeyText next_key();
  // The touch made since the last call, if any.
  std::optional<Touch> next_touch();
  bool input_waiting() const { return !keys_.empty() || touch_.has_value(); }
  std::size_t keys_waiting() const { return keys_.size(); }

 private:
  std::deque<KeyText> keys_;
  std::optional<Touch> touch_;
};

}  // namespace quillet::platform
