// Fuzz target: one drawing-file record through the record scan, header recognition and
// normalisation, circle compaction and the text-record reader, and packed strings read back.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/drawing_file.h"
#include "fuzz/fuzz_support.h"

using namespace quillet;
using quillet::fuzz::check;

namespace {

// The first input byte picks the minimum string length and the bytes after it are the data, of
// which at most the first drawing_record_length serve as the record. The entry point passes views
// of them to the check functions, which call the library and test its results against properties
// that must hold for any bytes, so no expected output is stored. Strings found by the scan go on
// to the circle check, while the packing check gets its own pieces, cut from all the data.
void check_scan(std::string_view record, std::size_t min_length) {
  const std::size_t longest = std::max(record.size(), drawing_record_length);
  const std::vector<std::string> strings = scan_record(record, min_length);
  std::string joined;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const std::string& s = strings[i];
    check(!s.empty(), "a scanned string is empty", record);
    check(s.size() <= longest, "a scanned string is longer than its record", s);
    check(s.find(string_separator) == std::string::npos, "a scanned string holds a separator", s);
    if (i + 1 < strings.size()) {
      // In the else branch joined still lacks the separator before the last string, hence the
      // added 1: after AB, start is 2 + 1 = 3, where CD begins in AB, separator, CD.
      check(s.size() >= min_length, "a string before the last is below the minimum", s);
    } else if (const std::size_t start = joined.size() + (i > 0 ? 1 : 0);
               record.find(string_separator, start) == std::string_view::npos) {
      // The rest after the last separator ends at its first blank.
      check(s.find(' ') == std::string::npos, "the rest of a record holds a blank", s);
    }
    if (i > 0) joined += string_separator;
    joined += s;
  }
  // substr stops at the record's end, so joined text longer than the record fails here too. Text
  // after the last string may be left over, since only a prefix is compared.
  check(record.substr(0, joined.size()) == joined,
        "the scanned strings are not the record's text in order", record);
}

void check_header(std::string_view record) {
  const std::string header = normalised_header(record);
  check(is_header(header) == is_header(record), "normalising changed whether it is a header",
        record);
  if (is_version_13(record)) {
    // The length is checked before the substr calls below, which throw when they start past the
    // end.
    check(header.size() == drawing_record_length, "a normalised header is not 255 long", header);
    check(header.substr(2, 3) == "140", "a normalised header is not version 1.4", header);
    // chars_at counts from 1 and substr from 0, so both sides are the first two characters.
    check(header.substr(0, 2) == chars_at(record, 1, 2),
          "normalising changed the resolution letters", header);
  } else {
    check(header == record, "a header that is not version 1.3 was changed", record);
  }
  const auto resolution = header_resolution(record);
  check(resolution.has_value() == is_header(record), "resolution and header disagree", record);
  const int palette = palette_value(header);
  const int area = area_value(header);
  check(palette >= 0 && palette <= 9 && area >= 0 && area <= 9, "a digit value out of 0-9", header);
}

void check_circle(std::string_view s) {
  const std::string out = compact_circle(s);
  const std::size_t z = circle_position(s);
  check(out.size() <= s.size(), "compaction made a string longer", s);
  // npos is tested first, so is_long_circle is only asked about a real position.
  if (z == std::string_view::npos || !is_long_circle(s, z)) {
    check(out == s, "a string without a long circle was changed", s);
  } else {
    // z counts from 0, so z + 1 characters include the one at z. With z = 4 the first 5 must stay,
    // and the result may be at most 21 long.
    check(out.substr(0, z + 1) == std::string(s.substr(0, z + 1)),
          "compaction changed the text before the circle", s);
    check(out.size() <= z + 17, "a compacted circle block is longer than its fields", out);
  }
}

void check_text_record(std::string_view record) {
  const auto line = read_text_record(record);
  // Most bytes need not form a text record, so no result is accepted.
  if (!line) return;
  check(line->index >= 1 && line->index <= max_text_line, "a text line index out of 1-96", record);
  check(line->text == std::string(chars_at(record, 3)), "a text line's text is not the record's",
        record);
  // Written back at its own length, the line reads the same.
  const std::string again = make_text_record(line->index, line->text, record.size());
  const auto back = read_text_record(again);
  check(back && back->index == line->index && back->text == line->text,
        "a text line does not survive writing and reading", again);
}

// Strings a writer can store and a reader get back whole: at least the minimum length, at most
// a record, without separators or blanks.
void check_pack_round_trip(const std::vector<std::string>& candidates, std::size_t min_length) {
  std::vector<std::string> strings;
  for (const std::string& s : candidates) {
    if (s.size() >= min_length && s.size() <= drawing_record_length &&
        s.find_first_of(std::string_view("\xff ", 2)) == std::string::npos) {
      strings.push_back(s);
    }
  }
  const std::vector<std::string> records = pack_records(strings);
  std::vector<std::string> read_back;
  for (const std::string& r : records) {
    check(r.size() == drawing_record_length, "a packed record is not 255 long", r);
    for (std::string& s : scan_record(r, min_length)) read_back.push_back(std::move(s));
  }
  // Order and duplicates count, but not which record a string landed in. With no usable
  // candidates, both lists must be empty.
  check(read_back == strings, "packed strings do not read back as they were");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillet::fuzz::InputReader in(data, size);
  // This byte must be taken before rest(), or it would become part of the record.
  const std::size_t min_length =
      in.byte() % 2 ? min_string_length_with_header : min_string_length_without_header;
  const std::string_view bytes = in.rest();
  const std::string_view record = bytes.substr(0, drawing_record_length);

  check_scan(record, min_length);
  // The scan is safe on any length, not only whole records.
  check_scan(bytes, min_length);
  check_header(record);
  check_text_record(record.substr(0, text_record_length_with_header));
  check_text_record(record.substr(0, text_record_length_without_header));

  std::vector<std::string> pieces = scan_record(record, min_length);
  for (const std::string& s : pieces) check_circle(s);
  // Unlike the scanned pieces, the whole record can hold separators and blanks around a circle.
  check_circle(record);

  // Cut the input into pieces at blanks and separators for the packing round trip, so long
  // inputs give many strings and fill several records.
  std::vector<std::string> candidates;
  std::string piece;
  for (const char c : bytes) {
    if (c == ' ' || c == string_separator) {
      candidates.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no delimiter after it, so the loop has not stored it.
  candidates.push_back(piece);
  check_pack_round_trip(candidates, min_length);
  return 0;
}
