// Fuzz target: any bytes as the glyph table ITEXT.INT, read from memory and from the default
// drive, and the entry lookup of every code.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "common/drawing_file.h"
#include "fuzz/fault_plan.h"
#include "fuzz/fuzz_support.h"
#include "platform/disk.h"
#include "plotter/engine/glyph_table.h"

using namespace quillet;
using namespace quillet::plotter;
using quillet::fuzz::check;

namespace {

struct Drive {
  fuzz::ScratchDir dir;
  platform::Drives drives{dir.path(), {}};
};

Drive& drive() {
  static Drive d;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const GlyphTable table = glyph_table_from_records(bytes);
  check(table.entries[0].empty(), "entry 0 was filled");
  for (int n = 1; n <= glyph_table_size; ++n) {
    const std::string& e = table.entry(n);
    check(e.size() <= drawing_record_length - 23, "an entry is longer than a record's piece", e);
    check(e.find(string_separator) == std::string::npos, "an entry holds a separator", e);
  }
  check(table.entry(0).empty() && table.entry(-1).empty() &&
            table.entry(glyph_table_size + 1).empty(),
        "an entry number outside 1-72 has strokes");

  for (int code = -1; code <= 256; ++code) {
    for (const int kind : {1, 2}) {
      const int n = glyph_entry_number(code, kind);
      check(n >= 0 && n <= glyph_table_size, "a glyph entry number outside 0-72");
    }
  }

  // The file on the drive reads as the same table (its last part filled with blanks).
  Drive& d = drive();
  {
    std::ofstream f(d.dir.path() / "ITEXT.INT", std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const GlyphTable from_file = read_glyph_table(d.drives);
  check(from_file.entries == table.entries, "ITEXT.INT on the drive reads differently");

  // A disk failure while the table is read ends the read with that failure and nothing else;
  // a read it never reached gives the same table.
  const fuzz::FaultPlan plan =
      fuzz::fault_plan(bytes, {platform::Operation::open, platform::Operation::read});
  GlyphTable faulted;
  if (fuzz::run_with_fault(d.dir.path(), plan,
                           [&](platform::Drives& drives) { faulted = read_glyph_table(drives); })) {
    check(faulted.entries == table.entries, "a read the fault never reached reads differently");
  }
  return 0;
}
