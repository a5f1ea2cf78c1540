// Fuzz target: any bytes as the glyph table ITEXT.INT, read from memory and from the default
// drive, and the entry lookup of every code; then every glyph of the table drawn as strokes on
// a DM/PL plotter (a medium and a high resolution drawing of one glyph marker per string, for
// each digit and capital), whose stream must stay one a plotter takes.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "common/drawing_file.h"
#include "fuzz/fault_plan.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/plot_stream_check.h"
#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/plotter_channel.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_console.h"
#include "plotter/engine/plot_engine.h"
#include "plotter/places.h"

using namespace quillet;
using namespace quillet::plotter;
using quillet::fuzz::check;

namespace {

// Drawings whose strings each hold one glyph marker (X and the character code), every digit
// and capital, one in medium and one in high resolution, on drive B.
struct Drive {
  fuzz::ScratchDir dir;
  platform::Drives drives{dir.path(), {{'B', dir.path()}}};
  Drive() {
    std::string strings;
    int group = 1;
    for (const std::string_view codes : {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
      for (const char c : codes) {
        if (!strings.empty()) strings += string_separator;
        const std::string g = std::to_string(1000 + group++).substr(1);
        strings += "0" + g + "A1" + std::to_string(100 + group * 7) + "040000C1S004A0X" +
                   std::to_string(static_cast<int>(c));
      }
    }
    std::string records;
    for (const std::string& r : pack_records(scan_record(strings, 16))) records += r;
    put("GLYPHM.P01", blank_filled("CM14090101", drawing_record_length) + records);
    put("GLYPHH.P01", blank_filled("CH14000010", drawing_record_length) + records);
  }
  void put(const std::string& name, std::string_view bytes) const {
    std::ofstream f(dir.path() / name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

class StringChannel : public platform::PlotterChannel {
 public:
  explicit StringChannel(std::string& sink) : sink_(sink) {}
  void write(std::string_view bytes) override { sink_.append(bytes); }
  void close() override {}

 private:
  std::string& sink_;
};

// Every glyph of `table` drawn on a DM/PL plotter (model 3) in both resolutions.
void draw_every_glyph(Drive& d, const GlyphTable& table) {
  for (const char* name : {"GLYPHM", "GLYPHH"}) {
    PlotState state;
    state.plotter_model = 3;
    PensLoadedConsole console;
    PlotEngine engine(state, d.drives, console, table);
    std::string bytes;
    ChosenPlotSetup setup(
        PlotChoices{.drawing_name = blank_filled_name(name), .start_page = 1, .format_number = 1},
        [&bytes] { return std::make_unique<StringChannel>(bytes); });
    try {
      (void)engine.run_plot(setup);
    } catch (const ContinueAt<Place>&) {
      fuzz::broken("a plot of every glyph was abandoned");
    } catch (const platform::HostFailure& f) {
      fuzz::broken("a plot of every glyph met a host failure", platform::describe(f));
    }
    fuzz::check_plotter_stream(bytes, 3);
  }
}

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

  draw_every_glyph(d, table);
  return 0;
}
