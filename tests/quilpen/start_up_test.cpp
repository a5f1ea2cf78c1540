// The plotter program's start-up: the working values, the glyph table, the colours.
#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"
#include "plotter/failure_table.h"
#include "plotter/plotter_program.h"
#include "quilpen_fixture.h"

namespace quillet::plotter::testing {
namespace {

using platform::FailureKind;

// Drives the program's start-up on a fake host, from a control record to the state it leaves
// behind. Some tests call start_up directly and read the working values, glyphs and colours;
// others go through run_plotter_program, to see the refusal of an empty record or the first menu.
// Files and injected read failures have to be in place before start-up runs, since the glyph table
// is read there.
class StartUpTest : public QuilpenTest {};

TEST_F(StartUpTest, WithoutAControlRecordNothingIsShown) {
  fake.screen.locate(5, 5);
  fake.screen.print("BEFORE");
  // Taken after the print, so an equal version later means start-up left the screen alone, BEFORE
  // included.
  const std::uint64_t version = fake.screen.version();
  EXPECT_EQ(run_plotter_program(fake.host(), ""), needs_control_record_status);
  EXPECT_EQ(fake.screen.version(), version);
  EXPECT_EQ(fake.chainer.attempts(), 0);
  EXPECT_EQ(needs_control_record_status, 1);
}

TEST_F(StartUpTest, TakesTheWorkingValuesByPosition) {
  Record r;
  r.name = "GARDEN  ";
  r.drawing_drive = "A:";
  r.template_drive = "b:";
  r.chosen = '4';
  r.model = '2';
  r.colour = '0';
  r.port = '2';
  PlotterProgram& p = make(r.text());
  start_up(p);
  EXPECT_EQ(p.plot.drawing_name, "GARDEN  ");
  EXPECT_EQ(p.fw.names().remembered_drawing, "GARDEN  ");
  EXPECT_EQ(p.fw.names().drawing_drive, "A:");
  EXPECT_EQ(p.fw.names().template_drive, "b:");
  EXPECT_EQ(p.plot.plotter_model, 2);
  EXPECT_EQ(p.colour_number, 0);
  EXPECT_EQ(p.port, "2");
  // Position 28 as a number: a letter or a NUL gives 0, and so does a record cut short.
  for (const std::string& common :
       {r.text().replace(27, 1, "x"), r.text().replace(27, 1, 1, '\0'), r.text().substr(0, 20)}) {
    // make() replaces the program that p refers to, so p must not be used from here on. Position
    // 28 is index 27; the 20-character record ends before it.
    PlotterProgram& q = make(common);
    start_up(q);
    EXPECT_EQ(q.plot.plotter_model, 0);
  }
}

TEST_F(StartUpTest, ColoursThenOneClearInThem) {
  for (const char colour : {'1', '0', '\0', '2'}) {
    SCOPED_TRACE(static_cast<int>(colour));
    // A host of its own for each colour, so nothing set in one round reaches the next.
    platform::FakeHost host;
    // Colours that start-up never chooses: if it failed to set them, 3 and 4 would still be there
    // to fail the checks.
    host.screen.set_colours(3, 4);
    host.screen.locate(12, 1);
    host.screen.print(std::string(80, 'X'));
    Record r;
    r.colour = colour;
    PlotterProgram p(host.host(), r.text());
    start_up(p);
    const int bg = colour == '1' ? 1 : 0;
    EXPECT_EQ(host.screen.foreground(), 7);
    EXPECT_EQ(host.screen.background(), bg);
    EXPECT_EQ(host.screen.border(), bg);
    for (int row : {1, 12, 25}) {
      EXPECT_EQ(host.screen.row_text(row), std::string(80, ' '));
      // The blanks must carry the new background: a clear done before the colours were set would
      // leave 4 here.
      EXPECT_EQ(host.screen.cell(row, 80).bg, bg);
      EXPECT_EQ(host.screen.cell(row, 1).fg, 7);
    }
  }
}

TEST_F(StartUpTest, ReadsTheGlyphTable) {
  // One record: two pieces, each 23 characters of name before its strokes.
  std::string record = std::string(23, 'a') + "U4R4" + '\xFF' + std::string(23, 'b') + "D2 ";
  // The pieces take 23 + 4 + 1 + 23 + 3 = 54 characters; blanks fill the record to 255. Entry 2
  // must come back without the blank after D2.
  record.resize(255, ' ');
  fake.write_file("ITEXT.INT", record);
  PlotterProgram& p = make(Record{}.text());
  start_up(p);
  EXPECT_EQ(p.glyphs.entry(1), "U4R4");
  EXPECT_EQ(p.glyphs.entry(2), "D2");
  EXPECT_EQ(p.fw.pending_message(), "");
}

TEST_F(StartUpTest, AnUnreadableGlyphTableIsReportedOnTheFirstMenu) {
  std::string record(255, ' ');
  // A well-formed table, 25 characters and 230 blanks, so only the injected failure can keep its
  // entries empty.
  fake.write_file("ITEXT.INT", std::string(23, 'a') + "U4" + record.substr(25));
  for (const FailureKind kind : {FailureKind::media_error, FailureKind::not_ready}) {
    fake.faults.clear();
    fake.faults.fail(platform::Operation::read, 1, kind, "ITEXT");
    EXPECT_EQ(run(Record{}.text()), "waiting");
    for (int n = 1; n <= glyph_table_size; ++n) ASSERT_EQ(program->glyphs.entry(n), "") << n;
    const std::string message = std::string(disk_not_ready_message);
    EXPECT_EQ(text_at(24, 13, static_cast<int>(message.size())), message);
    EXPECT_TRUE(fake.screen.cell(24, 13).blink);
    // Start-up went on: the colours and the menu.
    EXPECT_EQ(fake.screen.cell(10, 10).bg, 1);
    EXPECT_EQ(text_at(2, 30, 20), "PLOTTER SUPPORT MENU");
  }
  // A missing table is no failure.
  fake.faults.clear();
  // The host keeps its screen between runs, so blanks in columns 13 to 79 also show that the
  // earlier message is gone.
  std::filesystem::remove(fake.file("ITEXT.INT"));
  EXPECT_EQ(run(Record{}.text()), "waiting");
  EXPECT_EQ(text_at(24, 13, 67), std::string(67, ' '));
}

}  // namespace
}  // namespace quillet::plotter::testing
