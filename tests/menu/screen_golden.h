// A screen as a golden file: a line saying what it shows, the 25 rows as text, then the colour
// and blink runs of every row. UPDATE_GOLDEN=1 rewrites the file; otherwise a difference fails
// the test with the lines that differ.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc_charset.h"
#include "platform/text_screen.h"

namespace quillet::testing {

// Row text between bars (trailing blanks kept), then the runs: "row 24: 1-12 7/0, 13-79 7/0 blink".
inline std::string screen_picture(const platform::TextScreen& screen) {
  std::ostringstream out;
  for (int row = 1; row <= platform::TextScreen::rows; ++row) {
    out << (row < 10 ? " " : "") << row << " |" << platform::pc_text_to_utf8(screen.row_text(row))
        << "|\n";
  }
  for (int row = 1; row <= platform::TextScreen::rows; ++row) {
    out << "row " << row << ":";
    int start = 1;
    for (int col = 2; col <= platform::TextScreen::cols + 1; ++col) {
      const platform::Cell& first = screen.cell(row, start);
      if (col <= platform::TextScreen::cols) {
        const platform::Cell& c = screen.cell(row, col);
        if (c.fg == first.fg && c.bg == first.bg && c.blink == first.blink) continue;
      }
      out << (start == 1 ? " " : ", ") << start << "-" << col - 1 << " "
          << static_cast<int>(first.fg) << "/" << static_cast<int>(first.bg)
          << (first.blink ? " blink" : "");
      start = col;
    }
    out << "\n";
  }
  return out.str();
}

// Compares the screen with tests/menu/golden/<name>.txt, whose first line is `what`.
inline ::testing::AssertionResult matches_golden(const platform::TextScreen& screen,
                                                 const std::string& name, const std::string& what) {
  const std::filesystem::path path =
      std::filesystem::path(QUILLET_SOURCE_DIR) / "tests/menu/golden" / (name + ".txt");
  const std::string picture = what + "\n" + screen_picture(screen);
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << picture;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure() << path << " is missing (run with UPDATE_GOLDEN=1)";
  }
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (stored == picture) return ::testing::AssertionSuccess();
  auto lines_of = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in_text(text);
    for (std::string line; std::getline(in_text, line);) lines.push_back(line);
    return lines;
  };
  const std::vector<std::string> want = lines_of(stored), got = lines_of(picture);
  std::ostringstream diff;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(none)";
    const std::string g = i < got.size() ? got[i] : "(none)";
    if (w != g) diff << "line " << i + 1 << "\n  golden: " << w << "\n  screen: " << g << "\n";
  }
  return ::testing::AssertionFailure() << name << " differs from its golden:\n" << diff.str();
}

}  // namespace quillet::testing
