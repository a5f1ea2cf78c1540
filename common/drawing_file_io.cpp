// Reading and writing drawing, template and text files through the disk layer.
#include "common/drawing_file_io.h"

namespace quillet {

// Moves whole files between the disk layer and the record layouts. Reading collects the records
// first and closes the file, then decodes them into a header and strings or into text lines;
// writing builds the full list of records before a single replace call. The header decides how the
// rest of a drawing file is read, so it is examined before any data record is scanned. Text files
// depend on the caller passing the record length that suits the drawing.
std::vector<std::string> read_all_records(platform::Drives& drives, std::string_view path,
                                          std::size_t record_length) {
  std::vector<std::string> records;
  platform::RecordFile file = drives.open(path, record_length);
  while (auto record = file.read_next()) records.push_back(std::move(*record));
  file.close();
  return records;
}

DrawingFile read_drawing_file(platform::Drives& drives, std::string_view path) {
  DrawingFile out;
  const std::vector<std::string> records = read_all_records(drives, path, drawing_record_length);
  // The count includes the header record, so it can be 1 while no strings are found.
  out.records = records.size();
  if (records.empty()) return out;
  const bool header = is_header(records.front());
  if (header) out.header = normalised_header(records.front());
  const std::size_t min_length =
      header ? min_string_length_with_header : min_string_length_without_header;
  // Data starts at the second record when the first is a header; without one, the first record
  // already holds strings and must not be skipped.
  for (std::size_t i = header ? 1 : 0; i < records.size(); ++i) {
    for (std::string& s : scan_record(records[i], min_length)) {
      // The scan hands on the last string of a record untested, so a damaged tail of, say, 9
      // characters is dropped here.
      if (s.size() >= min_length) out.strings.push_back(std::move(s));
    }
  }
  return out;
}

void write_drawing_file(platform::Drives& drives, std::string_view path, std::string_view header,
                        const std::vector<std::string>& strings) {
  std::vector<std::string> records;
  // The header gets a record to itself and stays out of the packing, since a reader looks for
  // strings from the second record on.
  if (!header.empty()) records.push_back(blank_filled(header, drawing_record_length));
  for (std::string& record : pack_records(strings)) records.push_back(std::move(record));
  drives.replace(path, drawing_record_length, records);
}

std::vector<TextLine> read_text_file(platform::Drives& drives, std::string_view path,
                                     std::size_t record_length) {
  std::vector<TextLine> lines;
  for (const std::string& record : read_all_records(drives, path, record_length)) {
    // Rejected records leave no gap, so a line's place in the list is not its index; use the index
    // field.
    if (auto line = read_text_record(record)) lines.push_back(std::move(*line));
  }
  return lines;
}

void write_text_file(platform::Drives& drives, std::string_view path, std::size_t record_length,
                     const std::vector<TextLine>& lines) {
  std::vector<std::string> records;
  records.reserve(lines.size());
  for (const TextLine& line : lines) {
    records.push_back(make_text_record(line.index, line.text, record_length));
  }
  drives.replace(path, record_length, records);
}

}  // namespace quillet
