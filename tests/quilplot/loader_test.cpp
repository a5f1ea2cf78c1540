// The drawing loader and the glyph table reader: short forms, headers, stores, missing files.
#include <gtest/gtest.h>

#include "common/drawing_file.h"
#include "engine_fixture.h"
#include "platform/failure.h"
#include "platform/fake/disk_faults.h"
#include "plotter/engine/loader.h"
#include "plotter/places.h"

#include <algorithm>
#include <fstream>

namespace quillet::plotter::testing {
namespace {

TEST(ShortForm, BothFormatsBecomeScreenDigitStartPointAndCommandText) {
  struct Case {
    const char* string;
    const char* short_form;
  };
  const Case cases[] = {
      {"0001A1100050000C1S004A0U10", "1100050C1S004A0U10"},  // new format
      {"001A1100050C1S004A0U10", "1100050C1S004A0U10"},      // old format
      // An old circle without a prefix gets colour 1, scale 004, angle 0.
      {"001A1100050Z0301000000000000", "1100050C1S004A0Z0301000000000000"},
      // The long circle form is compacted, with what follows it dropped.
      {"0001A1100050000C1S004A0Z0160,0100,030,1,0000,6.28,0000R5",
       "1100050C1S004A0Z030100006.280000"},
      {"001A1100050Z0000,0000,020,1,0000,0000,0000", "1100050C1S004A0Z0201000000000000"},
      // Neither format: unchanged (the header text).
      {"CM1409010", "CM1409010"},
      // A long-form-looking block without its "," stays.
      {"0001A1100050000C1S004A0Z0160X0100,030,1", "1100050C1S004A0Z0160X0100,030,1"},
  };
  for (const Case& c : cases) EXPECT_EQ(short_form(c.string), c.short_form) << c.string;
  EXPECT_TRUE(is_paint_string("0001A1100050000P1FILL"));
  EXPECT_TRUE(is_paint_string("001A1100050P1FILL"));
  EXPECT_FALSE(is_paint_string("0001A1100050000C1S004A0U10"));
}

class LoaderTest : public EngineFixture {
 protected:
  void load(const std::string& row_text = "01") {
    state_.page_row_text = row_text;
    load_page_row(state_, drives_, console_, engine_.strings(), engine_.text_lines());
  }
  const std::vector<std::string>& loaded() { return engine_.strings().strings; }
};

TEST_F(LoaderTest, HeaderOnlyFileStoresItsTextAndSetsTheDrawingValues) {
  write_file(b("TEST.P01"), record("CM1409111"));
  load();
  EXPECT_EQ(loaded(), (std::vector<std::string>{"CM1409111"}));
  EXPECT_EQ(state_.layout.drawing_kind, 1);
  EXPECT_EQ(state_.palette, 1);
  EXPECT_EQ(state_.layout.extent_selector, 1);
  EXPECT_EQ(state_.text_record_length, 82);
  EXPECT_FALSE(state_.load_needed);
  EXPECT_FALSE(state_.page_missing);
}

TEST_F(LoaderTest, FirstRecordSetsKindPassTextLengthAndOnlyWithLongTextRecordsPaletteAndArea) {
  struct Case {
    const char* first_record;
    int kind;
    int pass;
    int text_length;
    int palette;  // 7: left as it was
    int extent;
  };
  const Case cases[] = {
      {"CM1409111", 1, no_pen_yet, 82, 1, 1},
      {"CH1400002", 2, single_colour_pass, 82, 0, 2},  // an area digit above 1: full screen
      {"CH140000X", 2, single_colour_pass, 82, 0, 0},  // no digit: framed
      // No header: 62-character text records, and characters 7 and 9 are no header values.
      {"001A1191911C1S004A0U10", 2, single_colour_pass, 62, 7, 0},
  };
  for (const Case& c : cases) {
    write_file(b("TEST.P01"), record(c.first_record));
    state_.colour_pass = no_pen_yet;
    state_.palette = 7;
    state_.layout.extent_selector = 0;
    state_.text_record_length = 0;
    load();
    EXPECT_EQ(state_.layout.drawing_kind, c.kind) << c.first_record;
    EXPECT_EQ(state_.colour_pass, c.pass) << c.first_record;
    EXPECT_EQ(state_.text_record_length, c.text_length) << c.first_record;
    EXPECT_EQ(state_.palette, c.palette) << c.first_record;
    EXPECT_EQ(state_.layout.extent_selector, c.extent) << c.first_record;
  }
  // The page is then set up for the full screen.
  write_file(b("TEST.P01"), record("CH1400002"));
  EXPECT_NE(plot(format_one).find("SC 0, 199 ,0, 639 \r"), std::string::npos);
}

TEST_F(LoaderTest, VersionThirteenHeadersAreNormalisedFieldsMovingOneRight) {
  // The 1.3 palette digit stands at 6 and the area digit at 8.
  write_file(b("TEST.P01"), record("CM139111") + joined({"0001A1100050000C1S004A0U10"}));
  load();
  EXPECT_EQ(loaded().front(), "CM1409111");
  EXPECT_EQ(state_.palette, 1);
  EXPECT_EQ(state_.layout.extent_selector, 1);
  // A high-resolution file without a header with "13" at 3-4 is altered the same way.
  write_file(b("TEST.P01"), joined({"00131100050C1S004A0U10", "002A1100050C1S004A0U10"}));
  load();
  // Its first string moved one character on and is no longer an old-format string.
  EXPECT_EQ(loaded(), (std::vector<std::string>{"001401100050C1S004A0U10", "1100050C1S004A0U10"}));
  EXPECT_EQ(state_.layout.drawing_kind, 2);
  EXPECT_EQ(state_.colour_pass, single_colour_pass);
  EXPECT_EQ(state_.text_record_length, 62);
}

TEST_F(LoaderTest, PaintStringsAreDroppedAndDamagedRecordsKeepWhatCameBefore) {
  write_file(b("TEST.P01"),
             record("CH1400000") +
                 joined({"0001A1100050000C1S004A0U10", "0002A1100050000P1FILL",
                         "0003A2100050000C1S004A0D10", "SHORT", "0004A3100050000C1S004A0L10"}) +
                 joined({"0005A4100050000C1S004A0R10"}));
  load();
  EXPECT_EQ(loaded(), (std::vector<std::string>{"CH1400000", "1100050C1S004A0U10",
                                                "2100050C1S004A0D10", "4100050C1S004A0R10"}));
  // The file stays on the disk.
  EXPECT_TRUE(std::filesystem::exists(b("TEST.P01")));
}

TEST_F(LoaderTest, RecordsWithNothingAfterTheirLastSeparatorStoreNoEmptyString) {
  // An empty string would end the plotting of the store, so the strings of later records
  // would never be drawn.
  write_file(b("TEST.P01"), record("CH1400000") + record("0001A1100050000C1S004A0U10\xff") +
                                record("") + joined({"0002A1100050000C1S004A0D10"}));
  load();
  EXPECT_EQ(loaded(),
            (std::vector<std::string>{"CH1400000", "1100050C1S004A0U10", "1100050C1S004A0D10"}));
}

TEST_F(LoaderTest, StoreHoldsAtMost1400StringsAndTheRowCountsAsLoaded) {
  std::string bytes = record("CH1400000");
  for (int r = 0; r < 200; ++r) {
    std::vector<std::string> strings(9, "0001A1100050000C1S004A0U10");
    bytes += joined(strings);
  }
  write_file(b("TEST.P01"), bytes);
  load();
  EXPECT_EQ(engine_.strings().count(), 1400);
  EXPECT_FALSE(state_.load_needed);
}

TEST_F(LoaderTest, TextLinesOutsideTheIndexRangeOrBlankAreNotStored) {
  write_file(b("TEST.P01"), record("CH1400000"));
  write_file(b("TEST.T01"), record("01FIRST LINE", 82) + record("00ZERO", 82) +
                                record("97BEYOND", 82) + record("02", 82) +
                                record("03" + std::string(80, '\0'), 82) + record("96LAST", 82) +
                                record("\x01\x02GARBAGE", 82));
  load();
  const TextLineStore& text = engine_.text_lines();
  EXPECT_EQ(text.count, 2);
  EXPECT_EQ(text.lines[1], record("FIRST LINE", 80));
  EXPECT_EQ(text.lines[96], record("LAST", 80));
  EXPECT_EQ(text.lines[2], "");
  EXPECT_EQ(text.lines[3], "");
}

TEST_F(LoaderTest, MissingFilesReadAsEmptyAndAreNeitherCreatedNorDeleted) {
  struct Case {
    bool page_file;
    bool text_file;
    bool missing;
  };
  const Case cases[] = {{false, false, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_.path() / "B");
    std::filesystem::create_directories(dir_.path() / "B");
    if (c.page_file) write_file(b("TEST.P01"), joined({"001A1100050C1S004A0U10"}));
    if (c.text_file) write_file(b("TEST.T01"), record("01TEXT", 82));
    state_.text_record_length = 0;
    load();
    EXPECT_EQ(state_.page_missing, c.missing) << c.page_file << c.text_file;
    EXPECT_EQ(std::filesystem::exists(b("TEST.P01")), c.page_file);
    EXPECT_EQ(std::filesystem::exists(b("TEST.T01")), c.text_file);
  }
  // A page row file of nothing but paint strings is missing for the plot but stays on disk.
  write_file(b("TEST.P01"), joined({"001A1100050P1FILL"}));
  std::filesystem::remove(b("TEST.T01"));
  load();
  EXPECT_TRUE(state_.page_missing);
  EXPECT_TRUE(std::filesystem::exists(b("TEST.P01")));
}

TEST(GlyphTableReader, PiecesAreNumberedAcrossRecordsAndExtraPiecesDropped) {
  auto piece = [](const std::string& strokes) { return std::string(23, '.') + strokes; };
  std::string first = piece("R1") + '\xff' + piece("R2") + '\xff' + "SHORT";
  first.resize(255, ' ');
  std::string second = piece("R4");
  second.resize(255, ' ');
  GlyphTable t = glyph_table_from_records(first + second);
  EXPECT_EQ(t.entry(1), "R1");
  EXPECT_EQ(t.entry(2), "R2");
  EXPECT_EQ(t.entry(3), "");  // a piece of 23 characters or fewer has no strokes
  EXPECT_EQ(t.entry(4), "R4");
  EXPECT_EQ(t.entry(0), "");
  EXPECT_EQ(t.entry(73), "");
  // Too many pieces: the 72 first are kept, the rest dropped (no write beyond the table).
  std::string many;
  for (int n = 1; n <= 100; ++n) {
    std::string r = piece("R" + std::to_string(n));
    r.resize(255, ' ');
    many += r;
  }
  t = glyph_table_from_records(many);
  EXPECT_EQ(t.entry(72), "R72");
  // Too few: the rest stays empty.
  t = glyph_table_from_records(first);
  EXPECT_EQ(t.entry(5), "");
}

TEST(GlyphTableReader, EntryNumbersByCodeAndResolution) {
  EXPECT_EQ(glyph_entry_number('0', 1), 1);
  EXPECT_EQ(glyph_entry_number('9', 1), 10);
  EXPECT_EQ(glyph_entry_number('A', 1), 11);
  EXPECT_EQ(glyph_entry_number('Z', 1), 36);
  EXPECT_EQ(glyph_entry_number('0', 2), 37);
  EXPECT_EQ(glyph_entry_number('A', 2), 47);
  EXPECT_EQ(glyph_entry_number('a', 1), 0);
  EXPECT_EQ(glyph_entry_number(' ', 2), 0);
}

}  // namespace
}  // namespace quillet::plotter::testing

namespace quillet::plotter::testing {
namespace {

// The plotter program's handler answers a disk failure while a drawing file is opened with the
// data-disk prompt and Place::load_page_row; the loader then starts the page row again.
class DataDiskPrompt : public platform::FailureHandler {
 public:
  int prompts = 0;
  void handle(const platform::HostFailure& failure) override {
    if (failure.kind != platform::FailureKind::not_ready) return;
    ++prompts;
    continue_at(Place::load_page_row);
  }
};

TEST_F(LoaderTest, DiskNotReadyWhileOpeningLoadsThePageRowAgain) {
  write_file(b("TEST.P01"), record("CH1400000") + joined({"0001A1100050000C1S004A0U10"}));
  write_file(b("TEST.T01"), record("01TEXT", 82));
  platform::DiskFaults faults;
  faults.fail(platform::Operation::open, 1, platform::FailureKind::not_ready, "TEST.T01");
  faults.attach(drives_);
  DataDiskPrompt handler;
  {
    const platform::ScopedFailureHandler installed(&handler);
    load();
  }
  drives_.set_fault_hook({});
  EXPECT_EQ(handler.prompts, 1);
  EXPECT_EQ(std::count(console_.events.begin(), console_.events.end(), "loading"), 2);
  EXPECT_EQ(loaded().size(), 2u);
  EXPECT_EQ(engine_.text_lines().count, 1);
}

}  // namespace
}  // namespace quillet::plotter::testing

namespace quillet::plotter::testing {
namespace {

// Files that never end: reading stops at a record count no real file comes near, and what a
// real file holds is still read.
TEST_F(LoaderTest, ReadingStopsFarBeyondAnyRealFile) {
  write_file(b("TEST.P01"), record("CM1409111", 128));
  // 5000 text records: line 1 early, line 2 only beyond the 4096th record.
  std::string text = make_text_record(1, "EARLY", 82);
  for (int n = 2; n < 5000; ++n) text += std::string(82, ' ');
  text += make_text_record(2, "TOO LATE", 82);
  write_file(b("TEST.T01"), text);
  load();
  EXPECT_EQ(engine_.text_lines().lines[1].substr(0, 5), "EARLY");
  EXPECT_EQ(engine_.text_lines().lines[2], "");

  // A sparse page row file and text file of 2 GB of NUL bytes: loading ends at once.
  write_file(b("TEST.P02"), "");
  write_file(b("TEST.T02"), "");
  std::filesystem::resize_file(b("TEST.P02"), std::uintmax_t{2} << 30);
  std::filesystem::resize_file(b("TEST.T02"), std::uintmax_t{2} << 30);
  load("02");
  EXPECT_LE(loaded().size(), static_cast<std::size_t>(max_drawing_strings));
  EXPECT_EQ(engine_.text_lines().count, 0);
}

TEST(GlyphTableReading, StopsOnceEveryEntryIsTaken) {
  platform::TempDir dir;
  // 72 entries, then a sparse tail of 2 GB that is never read.
  std::string records;
  // One entry a record; each entry's first 23 characters are not part of its strokes.
  for (int n = 1; n <= 72; ++n) {
    std::string entry = std::string(23, '0') + "G" + std::to_string(n);
    entry.resize(255, ' ');
    records += entry;
  }
  write_file(dir.path() / "ITEXT.INT", records);
  std::filesystem::resize_file(dir.path() / "ITEXT.INT", std::uintmax_t{2} << 30);
  platform::Drives drives(dir.path(), {});
  const GlyphTable table = read_glyph_table(drives);
  EXPECT_EQ(table.entries[1], "G1");
  EXPECT_EQ(table.entries[72], "G72");
}

}  // namespace
}  // namespace quillet::plotter::testing
