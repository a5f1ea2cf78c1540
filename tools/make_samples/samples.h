// The pieces of the sample generator: file writing, the glyph table, the sample drawings.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace make_samples {

// A text file line: its index 1-96 and its text (cut or blank-filled to the record's width).
struct TextLine {
  int index;
  std::string text;
};

// Packs drawing command strings into 255-byte records (the drawing-file packing), after
// checking that each is a string a drawing file can hold.
std::vector<std::string> pack_records(const std::vector<std::string>& strings);
// Writes records of a fixed length (each blank-filled or cut to it) as one file.
void write_records(const std::filesystem::path& path, const std::vector<std::string>& records,
                   std::size_t record_length);
// A header record (record 1 of a new-format file), blank-filled to 255.
std::string header_record(const std::string& text);
// Text file records: two digits of the index, then the text blank-filled to width.
std::vector<std::string> text_records(const std::vector<TextLine>& lines, std::size_t width);

// The glyph table file: 72 pieces, digits and capitals for both resolutions.
std::vector<std::string> glyph_table_records();
// The stroke text of one glyph ("" for a character that has none), for the given resolution.
std::string glyph_strokes(char c, bool high_resolution);

// Writes every sample drawing and template into drive_dir.
void write_sample_drawings(const std::filesystem::path& drive_dir);

}  // namespace make_samples
