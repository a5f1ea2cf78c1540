// Golden files for tests: texts kept under tests/, compared with what the code makes now, a
// readable line diff when they differ, and UPDATE_GOLDEN=1 (or `make golden`) rewriting them.
// Every golden file starts with one line saying what it shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::golden {

// True when the tests run with UPDATE_GOLDEN=1: goldens are rewritten instead of compared.
bool updating();

// A path below the source tree ("tests/common/golden/frame-menu.txt").
std::filesystem::path in_source_tree(std::string_view relative);

// Compares `text` with the golden file's whole text. With UPDATE_GOLDEN=1 the file is written
// (when it differs or is missing) and the comparison succeeds. A missing file, or one that
// differs, fails with the file's name and a diff of its lines (golden "-", now "+").
::testing::AssertionResult matches_file(const std::filesystem::path& path, std::string_view text);

// The lines that differ between two texts, as hunks of a unified diff with two lines of context
// around each change and at most `max_lines` lines in all; "" when the texts are equal.
std::string line_diff(std::string_view golden, std::string_view now, std::size_t max_lines = 80);

// A plotter stream as a golden text: the description line, then one plotter line per text line
// (the carriage return that ends each plotter line becomes a line end). The stream must end in
// a carriage return and hold no line feed, so that plot_stream gives back its bytes exactly.
std::string plot_text(std::string_view description, std::string_view stream);
// The plotter stream of a golden text: its lines after the first joined with carriage returns,
// each line's return included. nullopt for a text without its description line.
std::optional<std::string> plot_stream(std::string_view text);

}  // namespace quillet::golden
