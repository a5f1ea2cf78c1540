// Fuzz target: whatever the terminal delivers (characters of any value, keys by code, mouse
// reports anywhere, with the terminal large enough or not) becomes only key texts the programs
// know and touches inside the old screen, kept in the order they came.
//
// Input: events of one option byte each, then their values. Option byte: bits 0-1 the kind
// (0 character, 1 key, 2 mouse, 3 read: a key and a touch are taken out), bit 2 the terminal
// too small, bit 3 the left button. A character takes 4 bytes (its value, little-endian), a key
// one byte, a mouse report two words (row and column, as signed 16-bit numbers).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "platform/pc_charset.h"
#include "platform/terminal_input.h"
#include "platform/text_screen.h"

using namespace quillet;
using platform::KeyText;
using platform::TerminalEvent;
using quillet::fuzz::check;

namespace {

bool known_scan(int scan) {
  return (scan >= 59 && scan <= 68) || scan == 71 || scan == 72 || scan == 73 || scan == 75 ||
         scan == 77 || (scan >= 79 && scan <= 83);
}

// A key text the programs can be given: one byte that is not NUL, or NUL and a known scan code.
void check_key_text(const KeyText& k) {
  if (k.size() == 1) {
    check(k[0] != '\0', "a NUL key text", k);
  } else {
    check(k.size() == 2 && k[0] == '\0' && known_scan(static_cast<unsigned char>(k[1])),
          "a key text the old keyboard never gave", k);
  }
}

// What a character must give: Enter, Backspace, itself, or its PC code.
void check_character(char32_t ch, const KeyText& k) {
  if (k.empty()) {
    check(ch == 0 || (ch >= 0x80 && !platform::pc_from_unicode(ch)), "a character was dropped");
    return;
  }
  check_key_text(k);
  check(k.size() == 1, "a character gave an extended key", k);
  if (ch == U'\r' || ch == U'\n') {
    check(k == platform::key::enter, "a line end that is not Enter", k);
  } else if (ch == 8 || ch == 127) {
    check(k == platform::key::backspace, "a rubout that is not Backspace", k);
  } else if (ch < 0x80) {
    check(static_cast<unsigned char>(k[0]) == ch, "an ASCII character changed", k);
  } else {
    check(platform::pc_to_unicode(static_cast<std::uint8_t>(k[0])) == ch,
          "a character gave a PC code of another look", k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  platform::TerminalInput input;
  std::deque<KeyText> expected;  // what the type-ahead must hand out, in order
  std::optional<platform::Touch> expected_touch;
  while (in.left() > 0) {
    const std::uint8_t option = in.byte();
    const bool fits = (option & 4) == 0;
    TerminalEvent event;
    switch (option & 3) {
      case 0: {
        const std::uint32_t low = in.word();
        const std::uint32_t high = in.word();
        event.kind = TerminalEvent::Kind::character;
        event.ch = static_cast<char32_t>(low | high << 16);
        check_character(event.ch, platform::key_text_of(event.ch));
        break;
      }
      case 1: {
        event.kind = TerminalEvent::Kind::key;
        event.key = static_cast<platform::TerminalKey>(in.byte());
        const KeyText k = platform::key_text_of(event.key);
        if (!k.empty()) check_key_text(k);
        break;
      }
      case 2: {
        event.kind = TerminalEvent::Kind::mouse;
        event.mouse.y = static_cast<std::int16_t>(in.word());
        event.mouse.x = static_cast<std::int16_t>(in.word());
        event.mouse.left_button = (option & 8) != 0;
        if (const auto t = platform::touch_of(event.mouse, fits)) {
          check(fits && event.mouse.left_button, "a touch from a press that cannot touch");
          check(t->row >= 1 && t->row <= platform::TextScreen::rows && t->col >= 1 &&
                    t->col <= platform::TextScreen::cols,
                "a touch outside the screen");
          check(t->row == event.mouse.y + 1 && t->col == event.mouse.x + 1,
                "a touch of another cell");
          expected_touch = t;
        }
        break;
      }
      default: {
        const KeyText k = input.next_key();
        check(k == (expected.empty() ? KeyText() : expected.front()),
              "the type-ahead gave another key", k);
        if (!expected.empty()) expected.pop_front();
        check(input.next_touch() == expected_touch, "the touch was not the latest one");
        expected_touch.reset();
        continue;
      }
    }
    if (event.kind != TerminalEvent::Kind::mouse) {
      const KeyText k = event.kind == TerminalEvent::Kind::key ? platform::key_text_of(event.key)
                                                               : platform::key_text_of(event.ch);
      if (!k.empty() && expected.size() < platform::TerminalInput::keys_kept) {
        expected.push_back(k);
      }
    }
    input.take(event, fits);
    check(input.keys_waiting() == expected.size(), "the type-ahead kept another number of keys");
    check(input.keys_waiting() <= platform::TerminalInput::keys_kept, "the type-ahead overflowed");
  }
  return 0;
}
