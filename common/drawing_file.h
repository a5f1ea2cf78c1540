// Layout of drawing and template files: paths, records, header, string formats, record scan
// and packing, circle compaction and text-file records. Pure functions on bytes; every one is
// safe on damaged input (short records, bytes 0 and 255 anywhere, fields without numbers).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Record length of page row and template files.
inline constexpr std::size_t drawing_record_length = 255;
// Record lengths of text files: 82 for drawings whose page row files have a header, 62 without.
inline constexpr std::size_t text_record_length_with_header = 82;
inline constexpr std::size_t text_record_length_without_header = 62;
// The byte between two drawing command strings of a record.
inline constexpr char string_separator = '\xff';
// Minimum length of a drawing string: 16 in files with a header, 12 in files without.
inline constexpr std::size_t min_string_length_with_header = 16;
inline constexpr std::size_t min_string_length_without_header = 12;
// Page rows are numbered 01 to 99 (two digits of the extension).
inline constexpr int max_page_row = 99;
// Text lines of a text file: 1 to 96, 24 per screen.
inline constexpr int max_text_line = 96;

enum class Resolution { medium, high };

// ---- Bounds-safe character access (positions count from 1, as in the file layouts) ----

// Characters first to first + count - 1 of text; the part that exists ("" beyond the end).
std::string_view chars_at(std::string_view text, std::size_t first,
                          std::size_t count = std::string_view::npos);
// Character at position (from 1); '\0' beyond the end.
char char_at(std::string_view text, std::size_t position);
// text cut or blank-filled on the right to exactly length characters.
std::string blank_filled(std::string_view text, std::size_t length);

// ---- Paths: drive (2 characters) + name blank-filled to 8 + extension ----

// The name blank-filled on the right to 8 characters (a longer name is cut to 8).
std::string blank_filled_name(std::string_view name);
// drive + blank_filled_name(name) + extension ("B:" "HOUSE" ".P01" -> "B:HOUSE   .P01").
std::string file_path(std::string_view drive, std::string_view name, std::string_view extension);
// Two-digit text of a page row ("01" to "99"); "" for a row outside 1 to 99.
std::string page_row_text(int row);
// Page row file: drive + name + ".P" + row text.
std::string page_row_path(std::string_view drive, std::string_view name, std::string_view row_text);
// Text file of a page row: drive + name + ".T" + row text.
std::string text_file_path(std::string_view drive, std::string_view name,
                           std::string_view row_text);
// ".CLR" for medium-resolution templates, ".DGM" for high.
std::string_view template_extension(Resolution resolution);
// Template file: drive + name + template_extension(resolution).
std::string template_path(std::string_view drive, std::string_view name, Resolution resolution);
// Characters 13-14 of a path: the two digits of a numbered extension ("" when too short).
std::string_view path_digits(std::string_view path);
// The first 12 characters of path followed by digits ("B:HOUSE   .P01", "02" -> ".P02").
std::string with_path_digits(std::string_view path, std::string_view digits);

// ---- Header record ----

// True when record 1 is a header: its first two characters are "CM" or "CH".
bool is_header(std::string_view record);
// Medium for "CM", high for "CH", nullopt when the record is no header.
std::optional<Resolution> header_resolution(std::string_view record);
// True when characters 3-4 are "13" (a version 1.3 header).
bool is_version_13(std::string_view record);
// Version 1.3 to 1.4: characters 1-2 + "140" + characters 5 to 254, blank-filled to 255.
std::string normalise_version_13(std::string_view record);
// The header as a reader keeps it: normalised when it is version 1.3, else unchanged.
std::string normalised_header(std::string_view record);
// Character 7 of a (normalised) header: the palette digit of a medium drawing.
char palette_digit(std::string_view header);
// Character 9 of a (normalised) header: the drawing-area digit.
char area_digit(std::string_view header);
// Numeric values of the palette and drawing-area digits (0 when not a digit).
int palette_value(std::string_view header);
int area_value(std::string_view header);

// ---- Drawing command strings ----

// "C" (style prefix), "Z" (circle block) or "P" (paint): the letters a command text starts with.
bool is_command_letter(char c);
// Old format: the 12th character is a command letter (11-character prefix).
bool is_old_format_string(std::string_view s);
// New format: the 16th character is a command letter (15-character prefix).
bool is_new_format_string(std::string_view s);

// ---- Record scan and packing ----

// Splits one record into its strings: pieces between separators (each at least min_length
// long), then the rest up to its first blank (or the end), handed on without a length test;
// an empty rest gives no string. A piece shorter than min_length (a damaged record) ends the
// scan: the strings before it are kept, the piece and the rest of the record are dropped.
std::vector<std::string> scan_record(std::string_view record, std::size_t min_length);
// The same strings as views into `record`, for readers that copy them where they keep them.
std::vector<std::string_view> scan_record_views(std::string_view record, std::size_t min_length);

// Packs strings into records: strings joined by separators while the record stays within 255
// characters. The caller may inspect or patch the pending record text before taking it.
class RecordPacker {
 public:
  // True when s can join the pending record (always when the pending record is empty).
  bool fits(std::string_view s) const;
  // Appends s to the pending record, with a separator when it is not the first string.
  void append(std::string_view s);
  // The pending record text, not yet blank-filled.
  const std::string& pending() const { return pending_; }
  std::string& pending() { return pending_; }
  bool empty() const { return pending_.empty(); }
  // Hands back the pending record text (unfilled) and starts an empty one.
  std::string take();

 private:
  std::string pending_;
};

// All strings packed into records, each blank-filled to 255 (a single string longer than 255,
// which cannot be stored whole, is cut to 255 in its own record). No strings: no records.
std::vector<std::string> pack_records(const std::vector<std::string>& strings);

// ---- Circle block ----

// Position (from 0) of the first "Z" of s, or npos.
std::size_t circle_position(std::string_view s);
// True when the block at z (from 0) is the long form: the character at z + 5 is ",".
bool is_long_circle(std::string_view s, std::size_t z);
// s with its first circle block compacted when it is the long form: "Z" + radius (+11..+13)
// + colour (+15) + start (+17..+20) + end (+22..+25) + aspect (+27..+30), everything after
// +30 dropped; s unchanged otherwise. A block cut short keeps only the fields present.
std::string compact_circle(std::string_view s);

// ---- Text files ----

// Text record length for a drawing whose page row files have (or lack) a header.
std::size_t text_record_length(bool has_header);

struct TextLine {
  int index = 0;     // 1 to 96
  std::string text;  // characters 3 to the end of the record, unchanged
};
// One text record: line index from characters 1-2, text from 3 on. nullopt for an index
// outside 1 to 96 and for a text of nothing but NUL bytes and blanks.
std::optional<TextLine> read_text_record(std::string_view record);
// A text record: the index (1 to 96) as two digits, the text, blank-filled or cut to
// record_length.
std::string make_text_record(int index, std::string_view text, std::size_t record_length);

}  // namespace quillet
