// Layout of drawing and template files: paths, records, header, string formats, record scan
// and packing, circle compaction and text-file records.
#include "common/drawing_file.h"

#include <algorithm>

#include "common/numbers.h"

namespace quillet {

// Turns the fixed byte layouts of drawing, template and text files into values and back, with no
// disk access and no state kept except the pending text inside a RecordPacker. The header, format
// and text-record readers go through chars_at and char_at, which count from 1 and answer a short
// record with empty text or a NUL; the circle functions count from 0. A header has to be
// normalised before its palette and area digits are picked out. Data records are split at
// separators on reading and joined again by the packer on writing.
std::string_view chars_at(std::string_view text, std::size_t first, std::size_t count) {
  // The test on 0 keeps first - 1 from wrapping round, and the one on the size keeps substr from
  // throwing; a count that runs past the end is cut by substr itself.
  if (first == 0 || first > text.size()) return {};
  return text.substr(first - 1, count);
}

char char_at(std::string_view text, std::size_t position) {
  if (position == 0 || position > text.size()) return '\0';
  return text[position - 1];
}

std::string blank_filled(std::string_view text, std::size_t length) {
  // Cutting comes first, so the resize below can only add blanks.
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

std::string blank_filled_name(std::string_view name) { return blank_filled(name, 8); }

std::string file_path(std::string_view drive, std::string_view name, std::string_view extension) {
  std::string out(drive);
  out += blank_filled_name(name);
  out += extension;
  return out;
}

std::string page_row_text(int row) {
  if (row < 1 || row > max_page_row) return {};
  return number_text(row, 2);
}

std::string page_row_path(std::string_view drive, std::string_view name,
                          std::string_view row_text) {
  return file_path(drive, name, ".P" + std::string(row_text));
}

std::string text_file_path(std::string_view drive, std::string_view name,
                           std::string_view row_text) {
  return file_path(drive, name, ".T" + std::string(row_text));
}

std::string_view template_extension(Resolution resolution) {
  return resolution == Resolution::medium ? ".CLR" : ".DGM";
}

std::string template_path(std::string_view drive, std::string_view name, Resolution resolution) {
  return file_path(drive, name, template_extension(resolution));
}

std::string_view path_digits(std::string_view path) {
  // A path of 13 characters gives nothing rather than a single digit.
  return path.size() < 14 ? std::string_view{} : chars_at(path, 13, 2);
}

std::string with_path_digits(std::string_view path, std::string_view digits) {
  // Drive (2), name (8) and the first two characters of the extension, such as ".P", make up the
  // 12 kept characters, so this relies on a two-character drive.
  std::string out(path.substr(0, 12));
  out += digits;
  return out;
}

bool is_header(std::string_view record) { return header_resolution(record).has_value(); }

std::optional<Resolution> header_resolution(std::string_view record) {
  const std::string_view start = chars_at(record, 1, 2);
  if (start == "CM") return Resolution::medium;
  if (start == "CH") return Resolution::high;
  return std::nullopt;
}

bool is_version_13(std::string_view record) { return chars_at(record, 3, 2) == "13"; }

// The version field grows from two characters to three, so everything after it moves up by one:
// old character 6 becomes 7, the palette digit, and old 8 becomes 9, the area digit. The result
// has "14" in characters 3-4, so normalising it again changes nothing.
std::string normalise_version_13(std::string_view record) {
  std::string out(chars_at(record, 1, 2));
  // Keeps "140" at characters 3 to 5 even when the record is shorter than two characters.
  out.resize(2, ' ');
  out += "140";
  out += chars_at(record, 5, 250);  // characters 5 to 254; the old last character drops off
  return blank_filled(out, drawing_record_length);
}

std::string normalised_header(std::string_view record) {
  return is_version_13(record) ? normalise_version_13(record) : std::string(record);
}

char palette_digit(std::string_view header) { return char_at(header, 7); }

char area_digit(std::string_view header) { return char_at(header, 9); }

int palette_value(std::string_view header) {
  return integer_value(numeric_value(chars_at(header, 7, 1)));
}

int area_value(std::string_view header) {
  return integer_value(numeric_value(chars_at(header, 9, 1)));
}

bool is_command_letter(char c) { return c == 'C' || c == 'Z' || c == 'P'; }

// The shortest string allowed without a header, 12 characters, just reaches this letter; a shorter
// one gives a NUL, which is no command letter.
bool is_old_format_string(std::string_view s) { return is_command_letter(char_at(s, 12)); }

bool is_new_format_string(std::string_view s) { return is_command_letter(char_at(s, 16)); }

// The views point into the record's own bytes, so the record must outlive them.
std::vector<std::string_view> scan_record_views(std::string_view record, std::size_t min_length) {
  std::vector<std::string_view> strings;
  std::size_t position = 0;
  for (;;) {
    const std::size_t sep = record.find(string_separator, position);
    if (sep == std::string_view::npos) break;
    const std::string_view piece = record.substr(position, sep - position);
    // A short piece can only come from a damaged record: what follows it has no known
    // structure, so the scan of this record ends here.
    if (piece.size() < min_length) return strings;
    strings.push_back(piece);
    position = sep + 1;
  }
  std::string_view rest = record.substr(position);
  // The blanks that fill the record end the last string; without a blank, find gives npos and the
  // whole rest is kept.
  rest = rest.substr(0, rest.find(' '));
  if (!rest.empty()) strings.push_back(rest);
  return strings;
}

std::vector<std::string> scan_record(std::string_view record, std::size_t min_length) {
  const std::vector<std::string_view> views = scan_record_views(record, min_length);
  return {views.begin(), views.end()};
}

bool RecordPacker::fits(std::string_view s) const {
  // The 1 is the separator: with 200 characters pending, a string of 54 still fits (255) and one
  // of 55 does not. An empty record accepts any length, so an overlong string gets a record of its
  // own.
  return pending_.empty() || pending_.size() + 1 + s.size() <= drawing_record_length;
}

void RecordPacker::append(std::string_view s) {
  if (!pending_.empty()) pending_.push_back(string_separator);
  pending_ += s;
}

std::string RecordPacker::take() {
  std::string out = std::move(pending_);
  // A moved-from string has an unspecified value, so it is cleared explicitly before the next
  // record starts.
  pending_.clear();
  return out;
}

std::vector<std::string> pack_records(const std::vector<std::string>& strings) {
  std::vector<std::string> records;
  RecordPacker packer;
  for (const std::string& s : strings) {
    // A string can fail to fit only when something is pending, so this never stores a blank
    // record.
    if (!packer.fits(s)) records.push_back(blank_filled(packer.take(), drawing_record_length));
    packer.append(s);
  }
  if (!packer.empty()) records.push_back(blank_filled(packer.take(), drawing_record_length));
  return records;
}

std::size_t circle_position(std::string_view s) { return s.find('Z'); }

bool is_long_circle(std::string_view s, std::size_t z) {
  // The first test guards the subtraction against wrapping, also when z is npos; the second
  // guarantees that z + 5 exists.
  return z < s.size() && s.size() - z > 5 && s[z + 5] == ',';
}

std::string compact_circle(std::string_view s) {
  const std::size_t z = circle_position(s);
  if (z == std::string_view::npos || !is_long_circle(s, z)) return std::string(s);
  const std::string_view block = s.substr(z);
  std::string out(s.substr(0, z));
  out += 'Z';
  // Each start is limited to the block's size because substr throws beyond it; at the size itself
  // it gives empty text. A complete block shrinks to 1 + 3 + 1 + 4 + 4 + 4 = 17 characters.
  out += block.substr(std::min<std::size_t>(11, block.size()), 3);  // radius
  out += block.substr(std::min<std::size_t>(15, block.size()), 1);  // colour digit
  out += block.substr(std::min<std::size_t>(17, block.size()), 4);  // start angle
  out += block.substr(std::min<std::size_t>(22, block.size()), 4);  // end angle
  out += block.substr(std::min<std::size_t>(27, block.size()), 4);  // aspect
  return out;
}

std::size_t text_record_length(bool has_header) {
  return has_header ? text_record_length_with_header : text_record_length_without_header;
}

std::optional<TextLine> read_text_record(std::string_view record) {
  const int index = integer_value(numeric_value(chars_at(record, 1, 2)));
  if (index < 1 || index > max_text_line) return std::nullopt;
  const std::string_view text = chars_at(record, 3);
  // The length 2 is given because the literal starts with a NUL, which would otherwise end it at
  // once. Empty text also finds nothing and is rejected.
  if (text.find_first_not_of(std::string_view("\0 ", 2)) == std::string_view::npos) {
    return std::nullopt;
  }
  return TextLine{index, std::string(text)};
}

// The index takes two characters, so a record length of 82 leaves 80 for the text and 62 leaves
// 60; longer text loses its end.
std::string make_text_record(int index, std::string_view text, std::size_t record_length) {
  std::string out = number_text(index, 2);
  out += text;
  return blank_filled(out, record_length);
}

}  // namespace quillet
