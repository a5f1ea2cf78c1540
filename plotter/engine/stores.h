// The loaded page row: its drawing command strings (short form) and its text lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::plotter {

inline constexpr int max_drawing_strings = 1400;
inline constexpr int max_text_lines = 96;

// Short form of a string: screen digit, start point x (3) and y (3), then the command text.
struct DrawingStringStore {
  std::vector<std::string> strings;  // entry 1 of the store is strings[0]
  int count() const { return static_cast<int>(strings.size()); }
  void empty() { strings.clear(); }
};

struct TextLineStore {
  std::array<std::string, max_text_lines + 1> lines;  // lines[n]: line index n, "" when absent
  std::int16_t count = 0;                             // lines stored
  void empty() {
    for (std::string& l : lines) l.clear();
  }
};

}  // namespace quillet::plotter
