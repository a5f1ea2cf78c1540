// The sample drawings and templates of drive B, written as their command strings.
#include <stdexcept>

#include "samples.h"

namespace make_samples {

namespace {

std::string digits(int v, int width) {
  std::string s = std::to_string(v);
  if (v < 0 || static_cast<int>(s.size()) > width) throw std::out_of_range("field: " + s);
  return std::string(width - s.size(), '0') + s;
}

// A drawing command string of a file with a header: group, a free character, screen digit,
// start point, three free characters ("000"), then the command text.
std::string string_new(int group, int screen, int x, int y, const std::string& text) {
  return digits(group, 4) + "A" + digits(screen, 1) + digits(x, 3) + digits(y, 3) + "000" + text;
}
// The same for an old file without a header: 3-digit group, no free characters after y.
std::string string_old(int group, int screen, int x, int y, const std::string& text) {
  return digits(group, 3) + "A" + digits(screen, 1) + digits(x, 3) + digits(y, 3) + text;
}

// Style prefix: colour, scale (4 is full size) and quarter turns.
std::string style(int colour, int scale = 4, int angle = 0) {
  return "C" + digits(colour, 1) + "S" + digits(scale, 3) + "A" + digits(angle, 1);
}
// Circle block, compact form: radius, colour, start and end angle and aspect as 4-character
// decimal texts ("0000" and "0000" is a full circle, aspect "0000" the default).
std::string circle(int radius, int colour, const std::string& start = "0000",
                   const std::string& end = "0000", const std::string& aspect = "0000") {
  if (start.size() != 4 || end.size() != 4 || aspect.size() != 4) {
    throw std::invalid_argument("circle fields are 4 characters");
  }
  return "Z" + digits(radius, 3) + digits(colour, 1) + start + end + aspect;
}
// The long form the editors store: two 4-character fields of their own before the values.
std::string circle_long(int radius, int colour, const std::string& start = "0000",
                        const std::string& end = "0000", const std::string& aspect = "0000") {
  return "Z0000,0000," + digits(radius, 3) + "," + digits(colour, 1) + "," + start + "," + end +
         "," + aspect;
}
// A glyph marker for one digit or capital.
std::string glyph(char c) { return "X" + digits(static_cast<unsigned char>(c), 2); }

// One string per character, as the editors write lettering: each glyph at its own start point,
// `advance` pixels apart.
void lettering(std::vector<std::string>& out, int& group, int screen, int x, int y,
               const std::string& word, int colour, int advance, bool old_format = false,
               int scale = 4, int angle = 0) {
  for (const char c : word) {
    if (c != ' ') {
      const std::string text = style(colour, scale, angle) + glyph(c);
      out.push_back(old_format ? string_old(group, screen, x, y, text)
                               : string_new(group, screen, x, y, text));
      ++group;
    }
    x += advance;
  }
}

void write_strings(const std::filesystem::path& path, const std::string& header,
                   const std::vector<std::string>& strings) {
  std::vector<std::string> records;
  if (!header.empty()) records.push_back(header_record(header));
  for (const std::string& r : pack_records(strings)) records.push_back(r);
  write_records(path, records, 255);
}

void write_drawing(const std::filesystem::path& dir, const std::string& name, int row,
                   const std::string& header, const std::vector<std::string>& strings) {
  write_strings(dir / (name + ".P" + digits(row, 2)), header, strings);
}

void write_text(const std::filesystem::path& dir, const std::string& name, int row,
                const std::vector<TextLine>& lines, bool with_header) {
  const std::size_t width = with_header ? 80 : 60;
  write_records(dir / (name + ".T" + digits(row, 2)), text_records(lines, width), width + 2);
}

// TUTORIAL: a medium-resolution colour drawing (palette 0: green, red, brown) in the framed
// area, two page rows, using every command of the vocabulary.
void tutorial(const std::filesystem::path& dir) {
  const std::string header = "CM14090100";
  int g = 1;
  std::vector<std::string> row1;
  // Screen 1: the title, a frame, a full circle and an ellipse.
  lettering(row1, g, 1, 60, 30, "TUTORIAL", 1, 8);
  row1.push_back(string_new(g++, 1, 20, 50, style(1) + "R200D130L200U130"));
  row1.push_back(string_new(g++, 1, 70, 115, style(2) + circle(30, 2)));
  row1.push_back(string_new(g++, 1, 170, 115, style(3) + circle(40, 3, "0000", "0000", ".600")));
  row1.push_back(string_new(g++, 1, 120, 160, style(1) + "BR10U5" + style(2) + "L20"));
  // Screen 2: the diagonal moves, relative moves with signs, the blank prefix.
  row1.push_back(string_new(g++, 2, 40, 40, style(1) + "E20F20G20H20"));
  row1.push_back(string_new(g++, 2, 100, 40, style(2) + "M+30,+10M-10,+25M-20,-35"));
  row1.push_back(string_new(g++, 2, 150, 40, style(3) + "R10BR10R10BR10R10BM+4,-4D20"));
  row1.push_back(string_new(g++, 2, 40, 120,
                            style(1) + "U30R60D30L60" + style(3) +
                                "BM+30,-30"
                                "E15F15"));
  lettering(row1, g, 2, 130, 150, "MOVES", 2, 8);
  // Screen 3: scales and quarter turns of one arrow.
  for (int angle = 0; angle < 4; ++angle) {
    row1.push_back(string_new(g++, 3, 60 + 40 * angle, 60, style(3, 4, angle) + "R20H5BF5G5"));
  }
  row1.push_back(string_new(g++, 3, 30, 120, style(1, 8) + "R10D10L10U10"));
  row1.push_back(string_new(g++, 3, 90, 120, style(1, 2) + "R10D10L10U10"));
  row1.push_back(string_new(g++, 3, 130, 120, style(2, 6) + "R10D10L10U10"));
  lettering(row1, g, 3, 160, 150, "TURN", 2, 8, false, 4, 0);
  row1.push_back(string_new(g++, 3, 200, 180, style(3, 4, 1) + glyph('A')));
  // Screen 4: a house with arcs: a half circle window, an arc through angle 0, the long
  // circle form the editors store, a paint fill (not plotted) and a circle after a segment.
  row1.push_back(string_new(g++, 4, 60, 150, style(1) + "U60E40F40D60L80"));
  row1.push_back(string_new(g++, 4, 100, 150, style(2) + "U25R15D25"));
  row1.push_back(string_new(g++, 4, 80, 110, style(3) + circle(10, 3, "0000", "3.14", ".800")));
  row1.push_back(string_new(g++, 4, 125, 110, style(3) + circle(10, 3, "4.71", "1.57")));
  row1.push_back(string_new(g++, 4, 190, 40, style(2) + circle_long(15, 2)));
  row1.push_back(string_new(g++, 4, 80, 140, "P1FILL0080140"));
  row1.push_back(string_new(g++, 4, 170, 120, style(1) + "R20" + style(1, 8) + circle(8, 1)));
  lettering(row1, g, 4, 70, 175, "HOUSE", 3, 8);
  write_drawing(dir, "TUTORIAL", 1, header, row1);
  write_text(dir, "TUTORIAL", 1,
             {{1, "QUILLET TUTORIAL DRAWING"},
              {2, "PAGE 1: LETTERS, FRAME, CIRCLES"},
              {24, "BOTTOM ROW OF SCREEN 1"},
              {25, "PAGE 2: MOVES"},
              {26, "E F G H AND M WITH SIGNS"},
              {49, "PAGE 3: SCALE AND TURNS"},
              {73, "PAGE 4: A HOUSE WITH ARCS"},
              {74, "                                "},
              {96, "LAST LINE OF THE ROW"}},
             true);

  std::vector<std::string> row2;
  // Screens 5 to 8: the digits and letters of the glyph table, and a few circles.
  lettering(row2, g, 1, 20, 40, "0123456789", 1, 10);
  lettering(row2, g, 1, 20, 70, "ABCDEFGHIJKLM", 2, 10);
  lettering(row2, g, 1, 20, 100, "NOPQRSTUVWXYZ", 3, 10);
  row2.push_back(string_new(g++, 2, 120, 96, style(1) + circle(60, 1)));
  row2.push_back(string_new(g++, 2, 120, 96, style(2) + circle(40, 2, "0000", "0000", "1.00")));
  row2.push_back(string_new(g++, 2, 120, 96, style(3) + circle(20, 3, ".785", "2.35", "2.00")));
  row2.push_back(string_new(g++, 3, 40, 40,
                            style(1) + glyph('Q') + style(2) + "M+12,+0" + glyph('E') + style(3) +
                                "M+12,+0" + glyph('D')));
  row2.push_back(string_new(g++, 3, 40, 100, style(2, 4, 2) + "R40D20L40U20"));
  row2.push_back(string_new(g++, 4, 120, 96, style(3) + "H30E30F30G30"));
  lettering(row2, g, 4, 90, 150, "END", 1, 12, false, 8);
  write_drawing(dir, "TUTORIAL", 2, header, row2);
  write_text(dir, "TUTORIAL", 2,
             {{1, "PAGE 5: THE GLYPH TABLE"},
              {25, "PAGE 6: CIRCLES AND ELLIPSES"},
              {49, "PAGE 7: A WORD IN ONE STRING"},
              {73, "PAGE 8: THE END"}},
             true);
}

// CIRCUIT: a high-resolution drawing on the full screen (640 x 200), one page row.
void circuit(const std::filesystem::path& dir) {
  int g = 1;
  std::vector<std::string> s;
  lettering(s, g, 1, 250, 40, "CIRCUIT", 1, 16);
  s.push_back(string_new(g++, 1, 60, 100, style(1) + "R100U30R60BR40R60D30R100"));
  s.push_back(string_new(g++, 1, 220, 62, style(1) + "D16BR40U16"));
  s.push_back(string_new(g++, 1, 300, 100, style(1) + "D40R200U40"));
  s.push_back(string_new(g++, 1, 400, 140, style(1) + circle(12, 1)));
  s.push_back(string_new(g++, 1, 500, 100, style(1) + "R10F10G10H10E10"));
  lettering(s, g, 1, 380, 170, "R1", 1, 16);
  lettering(s, g, 1, 210, 50, "C2", 1, 16);
  s.push_back(string_new(g++, 2, 100, 50, style(1) + "R400D100L400U100"));
  s.push_back(string_new(g++, 2, 300, 100, style(1) + circle(40, 1, "0000", "3.14")));
  s.push_back(string_new(g++, 2, 300, 100, style(1, 4, 1) + "R30"));
  lettering(s, g, 2, 120, 170, "GROUND", 1, 16, false, 4, 0);
  s.push_back(string_new(g++, 3, 320, 100, style(1, 8, 0) + "R10D10L10U10"));
  s.push_back(string_new(g++, 4, 320, 100, style(1, 4, 3) + "R40U10"));
  write_drawing(dir, "CIRCUIT", 1, "CH14000010", s);
  write_text(dir, "CIRCUIT", 1,
             {{1, "CIRCUIT: A HIGH RESOLUTION DRAWING ON THE FULL SCREEN"},
              {3, "ONE PEN PLOTS EVERYTHING"},
              {25, "SCREEN 2"}},
             true);
}

// OLDPLAN: an old drawing without a header (high resolution, framed), with the old string
// prefix, a circle without a style prefix and a long-form circle.
void oldplan(const std::filesystem::path& dir) {
  int g = 1;
  std::vector<std::string> s;
  s.push_back(string_old(g++, 1, 100, 40, style(1) + "R280D120L280U120"));
  s.push_back(string_old(g++, 1, 240, 100, circle(30, 1)));
  s.push_back(string_old(g++, 1, 240, 100, style(1) + circle_long(50, 1, "0000", "3.14")));
  s.push_back(string_old(g++, 1, 100, 100, style(1) + "BR20R40" + style(1) + "BM+20,+0R40"));
  lettering(s, g, 1, 180, 20, "OLD PLAN", 1, 12, true);
  s.push_back(string_old(g++, 2, 50, 50, style(1) + "F50E50"));
  s.push_back(string_old(g++, 2, 50, 50, "P1FILL"));
  write_drawing(dir, "OLDPLAN", 1, "", s);
  write_text(dir, "OLDPLAN", 1,
             {{1, "AN OLD DRAWING WITHOUT A HEADER"},
              {2, "ITS TEXT LINES ARE 60 WIDE"},
              {25, "SECOND SCREEN"}},
             false);
}

// HOUSE13: a drawing written by the 1.3 editors: the header's fields one place further left
// (palette 1 in character 6, the framed area digit in character 8).
void house13(const std::filesystem::path& dir) {
  int g = 1;
  std::vector<std::string> s;
  s.push_back(string_new(g++, 1, 60, 150, style(1) + "U60E40F40D60L80"));
  s.push_back(string_new(g++, 1, 90, 150, style(2) + "U30R20D30"));
  s.push_back(string_new(g++, 1, 150, 40, style(3) + circle(12, 3)));
  lettering(s, g, 1, 60, 175, "HOUSE", 2, 8);
  write_drawing(dir, "HOUSE13", 1, "CM139110", s);
  write_text(dir, "HOUSE13", 1, {{1, "A 1.3 DRAWING"}}, true);
}

// SKYLINE: a medium-resolution drawing on the full screen (palette 1: cyan, magenta, white)
// with three page rows, for the six- and eight-screen plots.
void skyline(const std::filesystem::path& dir) {
  int g = 1;
  for (int row = 1; row <= 3; ++row) {
    std::vector<std::string> s;
    for (int screen = 1; screen <= 4; ++screen) {
      const int page = 4 * (row - 1) + screen;
      const int height = 40 + 12 * page;
      const int colour = 1 + page % 3;
      s.push_back(string_new(
          g++, screen, 40, 190,
          style(colour) + "U" + std::to_string(height) + "R60D" + std::to_string(height)));
      s.push_back(string_new(g++, screen, 200, 190, style(1 + (page + 1) % 3) + "U80R80D80"));
      s.push_back(string_new(g++, screen, 280, 40, style(3) + circle(15, 3)));
      s.push_back(string_new(g++, screen, 10, 190, style(1) + "R300"));
      lettering(s, g, screen, 140, 20, std::to_string(page), 2, 10, false, 8);
    }
    write_drawing(dir, "SKYLINE", row, "CM14091110", s);
    std::vector<TextLine> lines;
    for (int screen = 1; screen <= 4; ++screen) {
      lines.push_back(
          {24 * (screen - 1) + 1, "SKYLINE PAGE " + std::to_string(4 * (row - 1) + screen)});
    }
    write_text(dir, "SKYLINE", row, lines, true);
  }
}

// The templates the editors offer: symbols in the long circle form, which templates keep.
void templates(const std::filesystem::path& dir) {
  for (const bool high : {false, true}) {
    int g = 1;
    std::vector<std::string> s;
    const int w = high ? 2 : 1;
    s.push_back(string_new(
        g++, 1, 10, 10,
        style(1) + "R" + std::to_string(20 * w) + "D20L" + std::to_string(20 * w) + "U20"));
    s.push_back(string_new(g++, 1, 20 + 40 * w, 20, style(2) + circle_long(10, 2)));
    s.push_back(string_new(g++, 1, 10, 50, style(3) + "E10F10G10H10"));
    s.push_back(
        string_new(g++, 1, 40 * w, 50, style(1) + "R" + std::to_string(30 * w) + "BM-10,-5E5F5G5"));
    lettering(s, g, 1, 10, 80, "SYSTEMS", 1, 8 * w);
    write_strings(dir / (high ? "SYSTEMS.DGM" : "SYSTEMS.CLR"), high ? "CH14000000" : "CM14090100",
                  s);
  }
}

}  // namespace

void write_sample_drawings(const std::filesystem::path& drive_dir) {
  tutorial(drive_dir);
  circuit(drive_dir);
  oldplan(drive_dir);
  house13(drive_dir);
  skyline(drive_dir);
  templates(drive_dir);
}

}  // namespace make_samples
