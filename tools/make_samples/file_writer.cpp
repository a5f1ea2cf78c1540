// Fixed-record files as the drawing package lays them out: packing, headers, text records.
#include <fstream>
#include <stdexcept>

#include "common/drawing_file.h"
#include "samples.h"

namespace make_samples {

namespace {
// Checks drawing strings and lays out records of fixed length. Records are written back to back
// with no line ends, so a record's place in the file follows from its length alone. Headers and
// text lines are blank-filled here, and write_records fits each record again to the length its
// caller gives.
constexpr std::size_t record_size = 255;
constexpr char separator = static_cast<char>(255);
}  // namespace

std::vector<std::string> pack_records(const std::vector<std::string>& strings) {
  for (const std::string& s : strings) {
    if (s.empty() || s.size() > record_size || s.find(' ') != std::string::npos ||
        s.find(separator) != std::string::npos) {
      throw std::invalid_argument("not a drawing command string: " + s);
    }
  }
  return quillet::pack_records(strings);
}

void write_records(const std::filesystem::path& path, const std::vector<std::string>& records,
                   std::size_t record_length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  // Taken by value, because the resize must not change the caller's records.
  for (std::string r : records) {
    r.resize(record_length, ' ');
    out.write(r.data(), static_cast<std::streamsize>(r.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string header_record(const std::string& text) {
  std::string r = text;
  r.resize(record_size, ' ');
  return r;
}

std::vector<std::string> text_records(const std::vector<TextLine>& lines, std::size_t width) {
  std::vector<std::string> records;
  for (const TextLine& line : lines) {
    // Index 7 gives "07"; an index above 99 would take three digits and push the text out of
    // place.
    std::string r = std::to_string(line.index / 10) + std::to_string(line.index % 10);
    std::string text = line.text;
    text.resize(width, ' ');
    records.push_back(r + text);
  }
  return records;
}

}  // namespace make_samples
