// The glyph table: stroke texts of the digits and capitals, read from ITEXT.INT at start-up.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace quillet::plotter {

inline constexpr int glyph_table_size = 72;

struct GlyphTable {
  std::array<std::string, glyph_table_size + 1> entries;  // entries[1] to [72]; "" until read
  const std::string& entry(int n) const;                  // "" for a number outside 1-72
  mutable int lookups = 0;                                // entries asked for (any number)
};

// Entry number of a glyph code (its ASCII code) for the drawing kind: digits 1-10 and capitals
// 11-36 in medium resolution, 36 more in high. 0 for a code that is neither.
int glyph_entry_number(int code, int drawing_kind);

// Reads ITEXT.INT from the default drive. Each record is split into pieces at the separator
// byte (the last piece ends at the record's first blank); pieces are numbered across the file
// and piece n's characters from the 24th on become entry n. Pieces beyond the 72nd are
// dropped. A missing file leaves the table empty.
GlyphTable read_glyph_table(platform::Drives& drives);
// The same from the file's bytes (records of 255), for tests and tools.
GlyphTable glyph_table_from_records(std::string_view bytes);

}  // namespace quillet::plotter
