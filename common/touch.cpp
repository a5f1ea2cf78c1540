// The touch handler, the poll of an input loop, and the touch tables of both programs' menus.
#include "common/touch.h"

#include <array>
#include <string>

#include "common/frame.h"

namespace quillet {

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
    slots[i].answer = held_answer(slots[i].held);
  }
  for (const TouchArea& area : layout.r_areas) {
    if (area.contains(*touch)) {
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

namespace touch {
namespace {

constexpr TouchArea plotter_r[] = {{22, 22, 36, 80}};
constexpr TouchArea menu_r[] = {{22, 23, 31, 54}};

constexpr TouchRegion support_rows[] = {{6, 1, 80, 1}, {8, 1, 80, 2}};
constexpr TouchLayer support_layers[] = {{support_rows, true}};

// Column 45 of rows 5 and 7 is left between the formats and the paper options.
constexpr TouchRegion format_rows[] = {
    {5, 1, 44, 1},  {7, 1, 44, 2},  {9, 1, 80, 3},  {11, 1, 80, 4},
    {13, 1, 80, 5}, {15, 1, 80, 6}, {17, 1, 80, 7},
};
constexpr TouchRegion format_and_paper_rows[] = {
    {5, 1, 44, 1},  {7, 1, 44, 2},  {9, 1, 80, 3},  {11, 1, 80, 4}, {13, 1, 80, 5},
    {15, 1, 80, 6}, {17, 1, 80, 7}, {5, 46, 80, 8}, {7, 46, 80, 9},
};
constexpr TouchLayer format_layers[] = {{format_rows}};
constexpr TouchLayer format_and_paper_layers[] = {{format_and_paper_rows}};

constexpr TouchRegion plotter_rows[] = {
    {6, 1, 80, 0}, {8, 1, 80, 1}, {10, 1, 80, 2}, {12, 1, 80, 3}, {14, 1, 80, 4}, {16, 1, 80, 5},
};
constexpr TouchLayer plotter_layers[] = {{plotter_rows}};

constexpr TouchRegion main_rows[] = {
    {4, 1, 80, 1},  {6, 1, 80, 2},  {8, 1, 80, 3},  {10, 1, 80, 4},
    {12, 1, 80, 5}, {14, 1, 80, 6}, {16, 1, 80, 7}, {18, 1, 80, 8},
};
constexpr TouchLayer main_layers[] = {{main_rows, true}};

constexpr TouchRegion information_rows[] = {
    {5, 1, 80, 1},  {7, 1, 80, 2},  {9, 1, 80, 3},  {11, 1, 80, 4},
    {13, 1, 80, 5}, {15, 1, 80, 6}, {17, 1, 80, 7},
};
// The second level belongs to information choice 2.
constexpr TouchLayer information_layers[] = {
    {information_rows},
    {information_rows, false, 0, 2},
};

constexpr TouchLayer drawing_information_layers[] = {{information_rows}};

constexpr TouchLayer no_region_layers[] = {{}};

constexpr TouchRegion printer_rows[] = {
    {6, 1, 34, 1},  {8, 1, 34, 2},  {10, 1, 34, 3}, {12, 1, 34, 4}, {14, 1, 34, 5},
    {16, 1, 34, 6}, {18, 1, 34, 7}, {6, 36, 80, 8}, {8, 36, 80, 9},
};
constexpr TouchLayer printer_layers[] = {{printer_rows}};

constexpr TouchRegion conversion_rows[] = {
    {6, 1, 80, 1},
    {8, 1, 80, 2},
    {10, 1, 80, 3},
    {12, 1, 80, 4},
};
constexpr TouchLayer conversion_layers[] = {{conversion_rows}};

const TouchLayout format_without_paper{format_layers, plotter_r};
const TouchLayout format_with_paper{format_and_paper_layers, plotter_r};

}  // namespace

const TouchLayout support_menu{support_layers, plotter_r};
const TouchLayout plotter_select_menu{plotter_layers, plotter_r};
const TouchLayout& format_menu(int plotter_model) {
  return plotter_model >= 2 ? format_with_paper : format_without_paper;
}

const TouchLayout main_menu{main_layers, {}};
const TouchLayout information_menu{information_layers, menu_r};
const TouchLayout drawing_information_menu{drawing_information_layers, menu_r};
const TouchLayout print_choice{no_region_layers, menu_r};
const TouchLayout printer_menu{printer_layers, menu_r};
const TouchLayout conversion_menu{conversion_layers, menu_r};

}  // namespace touch

}  // namespace quillet
