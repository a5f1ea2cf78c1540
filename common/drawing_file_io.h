// Reading and writing drawing, template and text files through the disk layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/drawing_file.h"
#include "platform/disk.h"

namespace quillet {

// Every record of a file in order, each record_length long; none for a missing or empty file
// (which is not created). Disk failures go to the disk layer's failure report.
std::vector<std::string> read_all_records(platform::Drives& drives, std::string_view path,
                                          std::size_t record_length);

// A page row or template file as read: the header and the drawing strings of its records.
struct DrawingFile {
  std::size_t records = 0;           // records in the file; 0 for a missing or empty file
  std::string header;                // record 1 when it is a header (version 1.3 normalised)
  std::vector<std::string> strings;  // the strings of the data records, in file order
  bool has_header() const { return !header.empty(); }
};

// Reads a page row or template file: record 1 is the header when it starts "CM" or "CH";
// every data record is scanned with the minimum length of its file (16 with a header, 12
// without), and strings below that minimum (the last string of a record is not length-tested
// by the scan) are left out.
DrawingFile read_drawing_file(platform::Drives& drives, std::string_view path);

// Replaces the file at path by the header (when not empty, blank-filled to 255, as record 1)
// and the strings packed into records. Written whole under a temporary name and renamed.
void write_drawing_file(platform::Drives& drives, std::string_view path, std::string_view header,
                        const std::vector<std::string>& strings);

// The valid lines of a text file in file order (records with an index outside 1 to 96 or
// without visible text are left out; a later record of the same index follows the earlier).
std::vector<TextLine> read_text_file(platform::Drives& drives, std::string_view path,
                                     std::size_t record_length);

// Replaces the text file at path by one record per line.
void write_text_file(platform::Drives& drives, std::string_view path, std::size_t record_length,
                     const std::vector<TextLine>& lines);

}  // namespace quillet
