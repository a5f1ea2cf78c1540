// Fuzz target: any bytes as a page row file and as a text file on a drive, read through the
// disk layer, then written back and read again.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/drawing_file.h"
#include "common/drawing_file_io.h"
#include "fuzz/fault_plan.h"
#include "fuzz/fuzz_support.h"
#include "platform/disk.h"

using namespace quillet;
using quillet::fuzz::check;

namespace {

constexpr std::string_view drawing_path = "B:FUZZ    .P01";
constexpr std::string_view text_path = "B:FUZZ    .T01";
constexpr std::string_view copy_path = "B:COPY    .P01";

struct Drive {
  fuzz::ScratchDir dir;
  platform::Drives drives{dir.path(), {{'B', dir.path()}}};
  void put(std::string_view name, std::string_view bytes) const {
    std::ofstream f(dir.path() / name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

Drive& drive() {
  static Drive d;
  return d;
}

void check_drawing(std::string_view bytes) {
  Drive& d = drive();
  d.put("FUZZ.P01", bytes);
  const DrawingFile file = read_drawing_file(d.drives, drawing_path);
  const std::size_t records = (bytes.size() + drawing_record_length - 1) / drawing_record_length;
  check(file.records == records, "the record count is not the file's size in records");
  const std::size_t min_length =
      file.has_header() ? min_string_length_with_header : min_string_length_without_header;
  if (file.has_header()) {
    check(file.header.size() == drawing_record_length, "a header is not 255 long", file.header);
    check(is_header(file.header) && !is_version_13(file.header), "a header as kept is not one",
          file.header);
  }
  for (const std::string& s : file.strings) {
    check(s.size() >= min_length && s.size() <= drawing_record_length,
          "a string read is outside the lengths a file holds", s);
    check(s.find(string_separator) == std::string::npos, "a string read holds a separator", s);
  }

  // Written back and read again, what the writer can keep whole comes back the same: strings
  // without blanks (a blank ends the last string of a record), and, in a file without a header,
  // no first string a reader would take for one.
  std::vector<std::string> kept;
  for (const std::string& s : file.strings) {
    if (s.find(' ') == std::string::npos) kept.push_back(s);
  }
  if (!file.has_header() && !kept.empty() && is_header(kept.front())) return;
  write_drawing_file(d.drives, copy_path, file.header, kept);
  const DrawingFile again = read_drawing_file(d.drives, copy_path);
  check(again.header == file.header, "the header does not survive writing and reading");
  check(again.strings == kept, "the strings do not survive writing and reading");

  // A disk failure while the file is read, or while it is written over the copy: the read ends
  // with that failure or reads the same; a failed write leaves the copy as it was and nothing
  // else beside it.
  const std::vector<std::string> names = fuzz::names_in(d.dir.path());
  const fuzz::FaultPlan plan = fuzz::fault_plan(
      bytes, {platform::Operation::open, platform::Operation::read, platform::Operation::write,
              platform::Operation::close, platform::Operation::rename});
  DrawingFile faulted;
  const bool ran = fuzz::run_with_fault(d.dir.path(), plan, [&](platform::Drives& drives) {
    faulted = read_drawing_file(drives, drawing_path);
    write_drawing_file(drives, copy_path, file.header, kept);
  });
  if (ran) {
    check(faulted.strings == file.strings, "a read the fault never reached reads differently");
  } else {
    check(fuzz::names_in(d.dir.path()) == names, "a failed write left a file behind");
    const DrawingFile copy = read_drawing_file(d.drives, copy_path);
    check(copy.header == again.header && copy.strings == again.strings,
          "a failed write changed the file it was to replace");
  }
}

void check_text(std::string_view bytes, std::size_t record_length) {
  Drive& d = drive();
  d.put("FUZZ.T01", bytes);
  const std::vector<TextLine> lines = read_text_file(d.drives, text_path, record_length);
  for (const TextLine& line : lines) {
    check(line.index >= 1 && line.index <= max_text_line, "a text line index out of 1-96");
    check(line.text.size() == record_length - 2, "a text line is not its record's text", line.text);
  }
  write_text_file(d.drives, "B:COPY    .T01", record_length, lines);
  const std::vector<TextLine> again = read_text_file(d.drives, "B:COPY    .T01", record_length);
  check(again.size() == lines.size(), "text lines do not survive writing and reading");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    check(again[i].index == lines[i].index && again[i].text == lines[i].text,
          "a text line does not survive writing and reading", lines[i].text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_drawing(bytes);
  check_text(bytes, text_record_length(true));
  check_text(bytes, text_record_length(false));
  return 0;
}
