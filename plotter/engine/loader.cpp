// The drawing loader: page row file and text file into the stores.
#include "plotter/engine/loader.h"

#include "common/drawing_file.h"
#include "common/numbers.h"
#include "plotter/places.h"

namespace quillet::plotter {

namespace steps {
const Step open_page_row_file{"opening the page row file"};
const Step open_text_file{"opening the text file"};
}  // namespace steps

namespace {

// The loader splits every file's records with the old-format minimum, 12 characters.
constexpr std::size_t loader_min_piece = 12;

// No real file comes near these record counts: a text file holds at most 96 lines (a later
// record of a line replaces it, so a few more records than lines can be meant), and a page row
// file's 1400 strings fill some 1400 records. Reading stops there, so a file that never ends
// (a huge or sparse one) costs no more than a large real one.
constexpr int max_text_records = 4096;
constexpr int max_page_row_records = 16384;

// Reads the text file of the page row (called once per load, with or before the first record).
void load_text_file(PlotState& state, platform::Drives& drives, TextLineStore& text) {
  const std::string path =
      text_file_path(state.drawing_drive, state.drawing_name, state.page_row_text);
  bool first = true;
  text.count = 0;
  if (state.text_record_length == 0) {
    // The page row file was empty on the first load of the plot: a single-pen drawing.
    state.text_record_length = static_cast<std::int16_t>(text_record_length_with_header);
    state.colour_pass = single_colour_pass;
    state.layout.drawing_kind = high_resolution_drawing;
  }
  platform::RecordFile file = [&] {
    const DuringStep during(steps::open_text_file);
    return drives.open(path, static_cast<std::size_t>(state.text_record_length));
  }();
  for (int n = 1; n <= max_text_lines; ++n) text.lines[n].clear();
  for (int records = 0; records < max_text_records; ++records) {
    const std::optional<std::string> record = file.read_next();
    if (!record) break;
    if (first) state.load_needed = false;
    first = false;
    // Lines outside 1-96 and lines of nothing but blanks or NUL bytes are not stored.
    if (std::optional<TextLine> line = read_text_record(*record)) {
      text.lines[line->index] = std::move(line->text);
      if (text.count < max_text_lines) ++text.count;
    }
  }
  file.close();
}

// Reads the first record's header values; returns the record normalised.
std::string take_first_record(PlotState& state, std::string record) {
  if (header_resolution(record) == Resolution::medium) {
    state.text_record_length = static_cast<std::int16_t>(text_record_length_with_header);
    state.layout.drawing_kind = medium_colour_drawing;
  } else {
    state.layout.drawing_kind = high_resolution_drawing;
    state.colour_pass = single_colour_pass;
    state.text_record_length = static_cast<std::int16_t>(
        is_header(record) ? text_record_length_with_header : text_record_length_without_header);
  }
  // The 1.3 test is made on every first record, header or not.
  if (is_version_13(record)) record = normalise_version_13(record);
  if (state.text_record_length == static_cast<std::int16_t>(text_record_length_with_header)) {
    state.palette = static_cast<std::int16_t>(palette_value(record));
    state.layout.extent_selector = static_cast<std::int16_t>(area_value(record));
  }
  return record;
}

// One pass of the loading steps; a disk failure leaves it by the failure handler.
void load_once(PlotState& state, platform::Drives& drives, PlotConsole& console,
               DrawingStringStore& strings, TextLineStore& text) {
  console.show_loading_drawing_files();
  const std::string path =
      page_row_path(state.drawing_drive, state.drawing_name, state.page_row_text);
  platform::RecordFile file = [&] {
    const DuringStep during(steps::open_page_row_file);
    return drives.open(path, drawing_record_length);
  }();
  strings.empty();
  bool first_record = true;
  bool full = false;
  for (int records = 0; !full && records < max_page_row_records; ++records) {
    std::optional<std::string> record = file.read_next();
    if (!record) {
      if (first_record) {
        load_text_file(state, drives, text);
      } else {
        state.load_needed = false;
      }
      break;
    }
    if (first_record) {
      *record = take_first_record(state, std::move(*record));
      first_record = false;
      load_text_file(state, drives, text);
    }
    // A damaged record (a piece shorter than 12 between separators) gives the strings before
    // the damage; its rest is dropped.
    for (const std::string& piece : scan_record(*record, loader_min_piece)) {
      if (strings.count() >= max_drawing_strings) {
        // Later strings are not read. The row counts as loaded, so the page loop does not
        // load it again (and prompt for the pen again) for every page.
        state.load_needed = false;
        full = true;
        break;
      }
      if (is_paint_string(piece)) continue;
      strings.strings.push_back(short_form(piece));
    }
  }
  file.close();
  // Nothing on the disk is deleted: a missing file was never created.
  state.page_missing = strings.count() == 0 && text.count == 0;
}

}  // namespace

bool is_paint_string(std::string_view s) { return char_at(s, 12) == 'P' || char_at(s, 16) == 'P'; }

std::string short_form(std::string_view piece) {
  std::string s(piece);
  if (circle_position(s) == 11) {  // "Z" as character 12: an old circle without a style prefix
    s = s.substr(0, 11) + "C1S004A0" + s.substr(11);
  }
  const std::size_t z = circle_position(s);
  if (z != std::string::npos && is_long_circle(s, z)) s = compact_circle(s);
  if (is_old_format_string(s)) return std::string(chars_at(s, 5, 7)) + std::string(chars_at(s, 12));
  if (is_new_format_string(s)) return std::string(chars_at(s, 6, 7)) + std::string(chars_at(s, 16));
  return s;
}

void load_page_row(PlotState& state, platform::Drives& drives, PlotConsole& console,
                   DrawingStringStore& strings, TextLineStore& text) {
  continues_after(Place::end_loader, [&] {
    lands_at(Place::load_page_row, [&] { load_once(state, drives, console, strings, text); });
  });
}

void empty_drawing_strings(DrawingStringStore& strings) { strings.empty(); }

void empty_stores(DrawingStringStore& strings, TextLineStore& text) {
  text.empty();
  text.count = 0;
  strings.empty();
}

}  // namespace quillet::plotter
