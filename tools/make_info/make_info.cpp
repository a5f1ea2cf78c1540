// Readable help text to the 67-byte records of the information files.
#include "make_info.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace make_info {

// Converts plain help texts into files of fixed-length records, one output for each listed name.
// write_info_files reads a source whole and passes it through info_records before it opens the
// output, so a rejected source leaves that output untouched. An exception ends the run, and
// outputs written earlier in the list stay.
const std::vector<std::string>& file_names() {
  static const std::vector<std::string> names = {
      "INFO1",  "INFO3",  "INFO4",  "INFO5",  "INFO6",  "INFO7",  "INFO21",
      "INFO22", "INFO23", "INFO24", "INFO25", "INFO26", "INFO27",
  };
  return names;
}

std::string info_records(std::string_view source) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in{std::string(source)};
  int number = 0;
  std::size_t page_start = 0;  // where the page begun by the last @page starts
  while (std::getline(in, line)) {
    ++number;
    const std::string where = "line " + std::to_string(number);
    if (line == "@page") {
      while (lines.size() % lines_per_page != 0) lines.emplace_back();
      // Moving page_start up to the padded size lets the next line pass the overrun test below:
      // after 20 lines, @page pads to 34 and sets 34.
      page_start = lines.size();
      continue;
    }
    // A carriage return stays in the line and counts here, so sources need bare LF line ends.
    if (line.size() > text_width) throw std::invalid_argument(where + " is over 65 characters");
    for (const char c : line) {
      if (c < ' ' || c > '~') throw std::invalid_argument(where + " holds a character not shown");
    }
    // With page_start 0, the 18th line finds 17 lines stored and throws; an @page before it would
    // have set page_start to 17.
    if (lines.size() % lines_per_page == 0 && lines.size() > page_start) {
      throw std::invalid_argument(where +
                                  " runs its page over 17 lines: mark the break with @page");
    }
    lines.push_back(line);
  }
  // Rounds a part-filled page up: 1615 lines make 95 pages, 1616 make 96 and throw.
  if ((lines.size() + lines_per_page - 1) / lines_per_page > most_pages) {
    throw std::invalid_argument("more than 95 pages");
  }
  std::string out;
  for (std::string& text : lines) {
    text.resize(text_width, ' ');
    out += text + "\r\n";
  }
  return out;
}

void write_info_files(const std::filesystem::path& source_dir,
                      const std::filesystem::path& out_dir) {
  for (const std::string& name : file_names()) {
    const std::filesystem::path from = source_dir / (name + ".txt");
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + from.string());
    const std::string source((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    std::string records;
    try {
      records = info_records(source);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(from.string() + ": " + e.what());
    }
    const std::filesystem::path to = out_dir / (name + ".TXT");
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(records.data(), static_cast<std::streamsize>(records.size()));
    if (!out) throw std::runtime_error("cannot write " + to.string());
  }
}

}  // namespace make_info
