// Menu input by keyboard and light pen: how a menu's touch regions are laid out (each program
// keeps its own layouts), the touch handler that turns a touch into the answer a key would give,
// and the poll of an input loop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "common/framework.h"
#include "platform/keys.h"

namespace quillet {

// A touch on `row` between `first_col` and `last_col` (inclusive) stores `value` as the held
// value of its layer.
struct TouchRegion {
  int row;
  int first_col, last_col;
  std::int16_t value;
};

// A cell rectangle where a touch answers "R" (back).
struct TouchArea {
  int first_row, last_row;
  int first_col, last_col;
  bool contains(const platform::Touch& t) const {
    return t.row >= first_row && t.row <= last_row && t.col >= first_col && t.col <= last_col;
  }
};

// One held value of a menu and the regions that set it. After any touch the layer's answer
// becomes the digits of its held value, so a touch off every region repeats the held value.
struct TouchLayer {
  std::span<const TouchRegion> regions;
  // The option rows of the main menus count only when no key was read in the same poll.
  bool only_without_key = false;
  // The layer applies only when the held value of slot `when_slot` is `when_value` at that
  // moment (after the layers before it): the information menu's second level. -1: always.
  int when_slot = -1;
  std::int16_t when_value = 0;
};

// The touch layout of one menu: its layers (slot i of the caller belongs to layer i) and the
// areas that answer "R" in every slot.
struct TouchLayout {
  std::span<const TouchLayer> layers;
  std::span<const TouchArea> r_areas;
};

// A held value and the answer text it turns into, owned by the menu.
struct TouchSlot {
  std::int16_t& held;
  platform::KeyText& answer;
};

// The touch handler: updates the clock, then applies a touch made since the last poll, if any,
// to the slots (one per layer). `key_read` says whether the poll read a key. Returns whether
// there was a touch (its answers then stand in for the key).
bool touch_handler(Framework& fw, const TouchLayout& layout, std::span<const TouchSlot> slots,
                   bool key_read);

// One turn of a menu's input loop: reads the keyboard into `answer` (which is usually the
// answer of slot 0), then runs the touch handler. When neither a key nor a touch came it
// sleeps (host.wait.idle()) and returns false; the caller polls again.
bool poll(Framework& fw, platform::KeyText& answer, const TouchLayout& layout,
          std::span<const TouchSlot> slots);
// The same for the usual one-slot menu: the key and the touch answer go to `answer`.
bool poll(Framework& fw, platform::KeyText& answer, const TouchLayout& layout, std::int16_t& held);

// The digits of a held value, as the touch handler gives them for an answer.
platform::KeyText held_answer(std::int16_t held);

}  // namespace quillet
