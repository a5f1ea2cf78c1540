// The information files of the package from their readable source: each line of text becomes
// one 67-byte record (65 characters of text, then CR LF), 17 records a page.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace make_info {

inline constexpr std::size_t text_width = 65;
inline constexpr std::size_t lines_per_page = 17;
inline constexpr std::size_t most_pages = 95;  // the viewer holds 96 and says so at 96

// The thirteen files, by their source name ("INFO1" for text/INFO1.txt and INFO1.TXT).
const std::vector<std::string>& file_names();

// The records of one file from its source text. A line "@page" fills the page with blank lines
// (nothing when the page has just begun); the source marks every page break so, and a page
// that would run over 17 lines is an error. Throws std::invalid_argument for that, for a line
// longer than 65 characters, a character other than printable ASCII, or more than 95 pages.
std::string info_records(std::string_view source);

// Reads SOURCE_DIR/NAME.txt for every file and writes OUT_DIR/NAME.TXT.
void write_info_files(const std::filesystem::path& source_dir,
                      const std::filesystem::path& out_dir);

}  // namespace make_info
