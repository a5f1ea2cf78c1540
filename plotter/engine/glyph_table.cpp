// Reading the glyph table ITEXT.INT.
#include "plotter/engine/glyph_table.h"

#include <optional>

#include "common/drawing_file.h"

namespace quillet::plotter {

namespace {

constexpr std::size_t unused_piece_prefix = 23;

// Adds the pieces of one record; a piece of any length counts, and so does an empty last piece
// (the numbering of the entries after it depends on it).
void add_record_pieces(GlyphTable& table, int& next, std::string_view record) {
  auto take = [&](std::string_view piece) {
    if (next <= glyph_table_size) {
      table.entries[next] =
          piece.size() > unused_piece_prefix ? std::string(piece.substr(unused_piece_prefix)) : "";
    }
    ++next;
  };
  std::size_t position = 0;
  for (;;) {
    const std::size_t sep = record.find(string_separator, position);
    if (sep == std::string_view::npos) break;
    take(record.substr(position, sep - position));
    position = sep + 1;
  }
  const std::string_view rest = record.substr(std::min(position, record.size()));
  take(rest.substr(0, rest.find(' ')));
}

}  // namespace

const std::string& GlyphTable::entry(int n) const {
  static const std::string none;
  ++lookups;
  return n >= 1 && n <= glyph_table_size ? entries[n] : none;
}

int glyph_entry_number(int code, int drawing_kind) {
  int n = 0;
  if (code >= '0' && code <= '9') n = code - 47;
  if (code >= 'A' && code <= 'Z') n = code - 54;
  // Any other code has no glyph (the old table lookup left it undefined): it draws no strokes.
  if (n == 0) return 0;
  return drawing_kind == 2 ? n + 36 : n;
}

GlyphTable read_glyph_table(platform::Drives& drives) {
  GlyphTable table;
  platform::RecordFile file = drives.open("ITEXT.INT", drawing_record_length);
  int next = 1;
  // Reading stops once every entry is taken: nothing later can be stored, and a file that
  // never ends (a huge or sparse one) is not read to its end.
  while (next <= glyph_table_size) {
    const std::optional<std::string> record = file.read_next();
    if (!record) break;
    add_record_pieces(table, next, *record);
  }
  file.close();
  return table;
}

GlyphTable glyph_table_from_records(std::string_view bytes) {
  GlyphTable table;
  int next = 1;
  for (std::size_t at = 0; at < bytes.size(); at += drawing_record_length) {
    add_record_pieces(table, next, bytes.substr(at, drawing_record_length));
  }
  return table;
}

}  // namespace quillet::plotter
