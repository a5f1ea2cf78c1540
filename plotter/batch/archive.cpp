// quilplot --all: the drawings of a data drive, their pages as pictures, and the index page.
#include "plotter/batch/archive.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "common/drawing_file_io.h"
#include "platform/disk.h"
#include "platform/pc_charset.h"
#include "plotter/batch/batch_plot.h"
#include "plotter/batch/output_files.h"
#include "viewer/text_clean.h"
#include "viewer/viewer.h"

namespace quillet::plotter {

namespace {

namespace fs = std::filesystem;

// Plots the drawings found on drive B page by page into SVG files and writes an index.html that
// shows them. plot_archive() gathers the names with find_drawings(), has read_drawing() fill one
// DrawingEntry after another while it writes the pictures, and then builds the page from the
// entries with index_page(). A plot, picture or text file that fails is noted in the entry's
// problems and the run goes on, so one bad drawing does not stop the rest but does make the final
// status 1.
struct PageRow {
  bool page_row_file = false;
  bool text_file = false;
};

// What the index says of one drawing.
struct DrawingEntry {
  std::string name;
  // Keyed by row number, 1 to 25; the map's order makes pages and text lines come out ascending.
  std::map<int, PageRow> rows;
  // Stays 0 until a page has been plotted, which the index then words as "not known".
  int drawing_kind = 0;
  int palette = 0;
  std::vector<int> pages;        // pages drawn, each NAME-pN.svg
  std::vector<int> blank_pages;  // pages of its rows that draw nothing
  std::vector<std::string> text_lines;
  std::vector<std::string> problems;  // what could not be read, and why
};

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The drawings of the data drive: NAME.Pnn and NAME.Tnn files, by name.
std::map<std::string, DrawingEntry> find_drawings(const fs::path& dir, std::error_code& ec) {
  std::map<std::string, DrawingEntry> drawings;
  // The error_code forms do not throw: a failed open or step ends the loop with ec set, and the
  // caller must check it before using the partial result.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = upper(it->path().filename().string());
    const std::size_t dot = file.find('.');
    // Accepts a name of 1 to 8 characters, the first dot and exactly three more: HOUSE.P07 has its
    // dot at 5 and a size of 9.
    if (dot == std::string::npos || dot == 0 || dot > 8 || file.size() != dot + 4) continue;
    const char kind = file[dot + 1];
    const std::string digits = file.substr(dot + 2);
    if ((kind != 'P' && kind != 'T') || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1]))) {
      continue;
    }
    const int row = (digits[0] - '0') * 10 + (digits[1] - '0');
    const std::string name = file.substr(0, dot);
    if (row < 1 || row > 25 || name.find(' ') != std::string::npos) continue;
    // The first file of a drawing creates its entry; later ones, and names that differ only in
    // case, land in the same one.
    DrawingEntry& entry = drawings[name];
    entry.name = name;
    (kind == 'P' ? entry.rows[row].page_row_file : entry.rows[row].text_file) = true;
  }
  return drawings;
}

std::string html(std::string_view text) { return viewer::xml_escape(text); }

std::string page_list(const std::vector<int>& pages) {
  std::string out;
  // The comma goes before each number but the first: 1, 2 and 5 give "1, 2, 5", and no pages give
  // an empty text.
  for (const int p : pages) out += (out.empty() ? "" : ", ") + std::to_string(p);
  return out;
}

std::string resolution_text(int kind) {
  if (kind == 1) return "medium resolution, four colours";
  if (kind == 2) return "high resolution, one pen";
  return "not known";
}

std::string palette_text(int kind, int palette) {
  if (kind != 1) return "black";
  return palette == 0 ? "palette 0: black, green, red, brown"
                      : "palette 1: black, cyan, magenta, white (shown light grey)";
}

// Plots and reads one drawing into its entry, writing its pictures.
void read_drawing(DrawingEntry& d, const QuilplotOptions& options, std::ostream& err, bool progress,
                  const std::string& counter) {
  platform::Drives drives = make_drives(options);
  for (const auto& [row, files_of_row] : d.rows) {
    const std::string row_text = page_row_text(row);
    // A row is listed only because one of its two files exists, so without the page row file there
    // must be a text file, and it is reported instead of being read.
    if (!files_of_row.page_row_file) {
      d.problems.push_back("row " + row_text + ": " + d.name + ".T" + row_text +
                           " has no page row file " + d.name + ".P" + row_text);
      continue;
    }
    // Each row holds four pages: row 3 covers pages 9 to 12, and row 25 ends with page 100.
    for (int page = 4 * row - 3; page <= 4 * row; ++page) {
      if (progress) {
        // The carriage return and the erase-to-end-of-line code rewrite one progress line, so a
        // shorter name leaves no remains of a longer one.
        err << "\rquilplot: " << counter << " " << d.name << " page " << page << "\033[K"
            << std::flush;
      }
      // Built afresh for each page; the caller's options that are not copied here, svg_dir among
      // them, do not reach the plot.
      QuilplotOptions o;
      o.drawing = d.name;
      o.data_dir = options.data_dir;
      o.default_dir = options.default_dir;
      o.model = 1;
      o.format = 1;
      o.start_page = page;
      const BatchPlot plot = run_batch_plot(o);
      if (plot.status != 0) {
        d.problems.push_back("page " + std::to_string(page) + ": " + plot.error);
        break;  // the rest of the row fails the same way
      }
      // Set before the blank check, so a drawing with only blank pages still shows its resolution;
      // the last page plotted decides the values.
      d.drawing_kind = plot.drawing_kind;
      d.palette = plot.palette;
      const viewer::Rendering picture = viewer::render_svg(
          plot.bytes, {viewer::Dialect::automatic, preview_pens(plot.drawing_kind, plot.palette)});
      if (!picture.drawn) {
        d.blank_pages.push_back(page);
        continue;
      }
      std::string error;
      const fs::path svg = *options.svg_dir / (d.name + "-p" + std::to_string(page) + ".svg");
      OutputFiles files;  // each picture in place at once: an archive holds thousands
      if (!files.write(svg, picture.svg, error) || !files.commit(error)) {
        d.problems.push_back("page " + std::to_string(page) + ": " + error);
        // Unlike a failed plot, a picture that cannot be written costs this page only, and the
        // next one is still tried.
        continue;
      }
      d.pages.push_back(page);
    }
    // Also reached after the page loop broke off, so a row whose pages failed can still give its
    // text.
    if (files_of_row.text_file) {
      try {
        // The page row file's header decides the record length of the text file, so it has to be
        // read first.
        const DrawingFile header = read_drawing_file(drives, page_row_path("B:", d.name, row_text));
        const std::size_t length = header.has_header() ? text_record_length_with_header
                                                       : text_record_length_without_header;
        for (const TextLine& line :
             read_text_file(drives, text_file_path("B:", d.name, row_text), length)) {
          std::string text = platform::pc_text_to_utf8(line.text);
          while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
          d.text_lines.push_back("row " + row_text + ", line " + std::to_string(line.index) + ": " +
                                 viewer::clean_text(text).text);
        }
      } catch (const platform::HostFailure& failure) {
        // A host failure costs this row's text only; its pictures and the other rows' lines stay.
        // Any other exception leaves the function.
        d.problems.push_back("text file " + d.name + ".T" + row_text + ": " +
                             plot_failure_text(failure, options));
      }
    }
  }
}

// Names, text lines and problems come from outside and go through html() before they enter the
// markup.
std::string index_page(const std::vector<DrawingEntry>& drawings, const std::string& drive) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Drawings of " + html(drive) +
      "</title>\n<style>body{font-family:sans-serif;margin:1em 2em}section{border-top:1px solid "
      "#aaa;margin-top:1.5em}figure{display:inline-block;margin:.5em}img{width:360px;border:1px "
      "solid #ccc}.problem{color:#a00000}pre{background:#f4f4f4;padding:.5em}</style></head>"
      "<body>\n<h1>Drawings of " +
      html(drive) + "</h1>\n<p>" + std::to_string(drawings.size()) +
      " drawing(s), each page plotted one screen a sheet as the plotter program sends it to an "
      "HP-GL plotter, drawn in the drawing's colours.</p>\n";
  for (const DrawingEntry& d : drawings) {
    out += "<section id=\"" + html(d.name) + "\"><h2>" + html(d.name) + "</h2>\n<ul>\n";
    out += "<li>Resolution: " + html(resolution_text(d.drawing_kind)) + "</li>\n";
    out += "<li>Colours: " + html(palette_text(d.drawing_kind, d.palette)) + "</li>\n";
    out += "<li>Pages: " + (d.pages.empty() ? std::string("none drawn") : page_list(d.pages));
    if (!d.blank_pages.empty()) out += " (blank: " + page_list(d.blank_pages) + ")";
    out += "</li>\n<li>Text lines: " + std::to_string(d.text_lines.size()) + "</li>\n</ul>\n";
    if (!d.text_lines.empty()) {
      out += "<pre>";
      for (const std::string& line : d.text_lines) out += html(line) + "\n";
      out += "</pre>\n";
    }
    for (const int page : d.pages) {
      // Must match the file name read_drawing() gave the picture; it has no folder because the
      // index lies beside the pictures.
      const std::string file = d.name + "-p" + std::to_string(page) + ".svg";
      out += "<figure><img src=\"" + html(file) + "\" alt=\"" + html(d.name) + " page " +
             std::to_string(page) + "\"><figcaption>" + html(d.name) + ", page " +
             std::to_string(page) + "</figcaption></figure>\n";
    }
    if (!d.problems.empty()) {
      out += "<p>Could not be read:</p>\n<ul>\n";
      for (const std::string& p : d.problems) out += "<li class=\"problem\">" + html(p) + "</li>\n";
      out += "</ul>\n";
    }
    out += "</section>\n";
  }
  return out + "</body></html>\n";
}

}  // namespace

// options.svg_dir must hold a value. Returns 1 when the drive or output folder cannot be used, the
// index cannot be written or a drawing had a problem, otherwise 0.
int plot_archive(const QuilplotOptions& options, std::ostream& err, bool progress) {
  const platform::Drives drives = make_drives(options);
  const fs::path data = drives.drive_dir('B');
  const std::string shown = options.data_dir ? options.data_dir->string() : data.string();
  std::error_code ec;
  // False for a missing path, for a plain file and for a failed query alike, so one message serves
  // them.
  if (!fs::is_directory(data, ec)) {
    err << "quilplot: drive B (" << shown << ") is not there\n";
    return 1;
  }
  std::map<std::string, DrawingEntry> found = find_drawings(data, ec);
  if (ec) {
    err << "quilplot: cannot list drive B (" << shown << "): " << ec.message() << "\n";
    return 1;
  }
  // A folder that already exists is no error. It must be there before the loop, which writes
  // pictures into it.
  fs::create_directories(*options.svg_dir, ec);
  if (ec) {
    err << "quilplot: cannot make " << options.svg_dir->string() << ": " << ec.message() << "\n";
    return 1;
  }
  std::vector<DrawingEntry> drawings;
  std::size_t n = 0;
  int unread = 0;
  for (auto& [name, entry] : found) {
    ++n;
    read_drawing(entry, options, err, progress,
                 std::to_string(n) + " of " + std::to_string(found.size()));
    // Counted before the move below, which may leave the entry's problems empty.
    if (!entry.problems.empty()) ++unread;
    drawings.push_back(std::move(entry));
  }
  // Wipes the progress line so that the messages after it start on a clean one.
  if (progress) err << "\r\033[K" << std::flush;
  std::string error;
  OutputFiles files;
  if (!files.write(*options.svg_dir / "index.html", index_page(drawings, shown), error) ||
      !files.commit(error)) {
    err << "quilplot: " << error << "\n";
    return 1;
  }
  std::size_t pages = 0;
  for (const DrawingEntry& d : drawings) pages += d.pages.size();
  err << "quilplot: " << drawings.size() << " drawing(s), " << pages << " page(s) drawn to "
      << (*options.svg_dir / "index.html").string() << "\n";
  for (const DrawingEntry& d : drawings) {
    for (const std::string& p : d.problems) err << "quilplot:   " << d.name << ": " << p << "\n";
  }
  // Counts drawings with problems, not the problems themselves; the index has been written in
  // either case.
  return unread == 0 ? 0 : 1;
}

}  // namespace quillet::plotter
