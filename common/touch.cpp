// The touch handler, the poll of an input loop, and the touch tables of both programs' menus.
#include "common/touch.h"

#include <array>
#include <string>

#include "common/frame.h"

namespace quillet {

// Turns a light-pen touch into the text a key press would have given. Layers run in order, so one
// may depend on a held value that an earlier one has just set; the back areas come last and
// overwrite the answers. The polls read the key first and then call the handler, whose answer
// replaces that key when both share one string.
bool touch_handler(Framework& fw, const TouchLayout& layout, std::span<const TouchSlot> slots,
                   bool key_read) {
  update_clock(fw);
  const std::optional<platform::Touch> touch = fw.host().pen.poll();
  if (!touch) return false;
  const std::size_t count = std::min(layout.layers.size(), slots.size());
  for (std::size_t i = 0; i < count; ++i) {
    const TouchLayer& layer = layout.layers[i];
    if (layer.when_slot >= 0) {
      const auto when = static_cast<std::size_t>(layer.when_slot);
      // A condition on a slot that does not exist counts as unmet.
      if (when >= slots.size() || slots[when].held != layer.when_value) continue;
    }
    if (!(layer.only_without_key && key_read)) {
      for (const TouchRegion& region : layer.regions) {
        if (touch->row == region.row && touch->col >= region.first_col &&
            touch->col <= region.last_col) {
          slots[i].held = region.value;
          break;
        }
      }
    }
    // Reached even when no region matched: with 3 held, a touch elsewhere answers "3".
    slots[i].answer = held_answer(slots[i].held);
  }
  for (const TouchArea& area : layout.r_areas) {
    if (area.contains(*touch)) {
      // Only the answers become "R"; the held values stay for the next touch.
      for (const TouchSlot& slot : slots) slot.answer.assign(1, 'R');
      break;
    }
  }
  return true;
}

bool poll(Framework& fw, platform::KeyText& answer, const TouchLayout& layout,
          std::span<const TouchSlot> slots) {
  answer = fw.host().keyboard.read_key();
  const bool key_read = !answer.empty();
  const bool touched = touch_handler(fw, layout, slots, key_read);
  if (key_read || touched) return true;
  fw.host().wait.idle();
  return false;
}

bool poll(Framework& fw, platform::KeyText& answer, const TouchLayout& layout, std::int16_t& held) {
  const std::array<TouchSlot, 1> slots{{{held, answer}}};
  return poll(fw, answer, layout, slots);
}

platform::KeyText held_answer(std::int16_t held) { return std::to_string(held); }

}  // namespace quillet
