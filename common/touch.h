// Menu input by keyboard and light pen: the touch regions of every menu as tables, the touch
// handler that turns a touch into the answer a key would give, and the poll of an input loop.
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

// The touch layouts of the menus. Plotter program: every menu answers R on row 22 right of
// column 35. Menu program: the menus of main-menu options 1, 3, 5 and 6 answer R on rows 22-23,
// columns 31-54; the main menu has no R area.
namespace touch {
// PLOTTER SUPPORT MENU: rows 6 and 8 are options 1 and 2 while no key was read in the poll.
extern const TouchLayout support_menu;
// PLOTTER FORMAT MENU: the paper options right of column 45 exist for plotter model 2 and up.
const TouchLayout& format_menu(int plotter_model);
// PLOTTER SELECT MENU and its port list: rows 6-16 step 2 are plotter models 0-5.
extern const TouchLayout plotter_select_menu;

// MAIN MENU of the menu program: rows 4-18 step 2 are options 1-8 while no key was read.
extern const TouchLayout main_menu;
// INFORMATION MENU (option 1, first level): slot 0 is the information choice, slot 1 the
// sub-choice of the second level, which follows a touch on the first level in the same poll (a
// touch on choice 2 stores sub-choice 2 too).
extern const TouchLayout information_menu;
// DRAWING INFORMATION menu (option 1, second level): rows 5-17 step 2 are sub-choices 1-7. The
// information choice is not touched here: it stays 2, so leaving a page view comes back to this
// menu. (The first-level layout would move it to the row touched and drop the sub-choice.)
extern const TouchLayout drawing_information_menu;
// Printing (option 3): nothing but the R area. The printer menu of option 5 takes
// printer_menu whichever option opened it, so its printers can be touched from option 3 too.
extern const TouchLayout print_choice;
// The printer menu (option 5): printers 1-7 left, 8 and 9 right.
extern const TouchLayout printer_menu;
// FILE CONVERSION MENU (option 6): rows 6-12 step 2 are conversion kinds 1-4.
extern const TouchLayout conversion_menu;
}  // namespace touch

}  // namespace quillet
