// The plotter operations in both dialects: the exact lines, numbers and texts sent.
#include "plotter/output/plotter_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialect_capture.h"

namespace quillet::plotter {
namespace {

using testing::DialectCapture;
using testing::frame_of;
using Lines = std::vector<std::string>;

// Sets only the four layout fields these tests vary. They are passed as int and narrowed to 16
// bits here, so a test can loop over plain integers. The defaults, kind 2 and paper 0, give the 0
// to 639 long side and A paper; kind 1 halves the long side to 0 to 319.
PlotLayout layout_of(int format, int selector, int kind = 2, int paper = 0) {
  PlotLayout l;
  l.format_code = static_cast<std::int16_t>(format);
  l.extent_selector = static_cast<std::int16_t>(selector);
  l.drawing_kind = static_cast<std::int16_t>(kind);
  l.paper_size = static_cast<std::int16_t>(paper);
  return l;
}

// One operation with the lines expected from each dialect. The operation takes the output as an
// argument rather than capturing one, so the same callable runs against both an HP-GL and a DM/PL
// capture.
struct OpCase {
  const char* name;
  std::function<void(PlotterOutput&)> op;
  Lines hpgl;
  Lines dmpl;
};

// The spaces inside the expected strings are part of what is checked: numbers go out with blanks
// around them, and DM/PL lines end in blanks where HP-GL ends in a semicolon. Finish is the one
// row giving two lines, pen up first and then the pen put away or the reset.
TEST(PlotterOutput, SimpleOperationsInBothDialects) {
  const std::vector<OpCase> cases = {
      {"page set-up", [](PlotterOutput& o) { o.page_setup(); }, {"IN;"}, {"@ ;: "}},
      {"fast", [](PlotterOutput& o) { o.speed(false); }, {"VS;"}, {"V3 "}},
      {"slow", [](PlotterOutput& o) { o.speed(true); }, {"VS10;"}, {"V1 "}},
      {"pen 2", [](PlotterOutput& o) { o.select_pen(2); }, {"SP  2 ;"}, {"P  2  "}},
      {"pen 1", [](PlotterOutput& o) { o.select_pen(1); }, {"SP  1 ;"}, {"P  1  "}},
      {"pen up", [](PlotterOutput& o) { o.pen_up(); }, {"PU;"}, {"U "}},
      {"pen down", [](PlotterOutput& o) { o.pen_down(); }, {"PD;"}, {"D "}},
      {"move to",
       [](PlotterOutput& o) { o.move_to(50, 100); },
       {"PA  50 , 100 ;"},
       {"A  50 , 100  "}},
      {"move by", [](PlotterOutput& o) { o.move_by(-3, 0); }, {"PR -3 , 0 ;"}, {"R -3 , 0  "}},
      {"paper A", [](PlotterOutput& o) { o.paper(0); }, {"PS 4;"}, {"EH "}},
      {"paper B", [](PlotterOutput& o) { o.paper(1); }, {"PS 0;"}, {"EF "}},
      {"finish", [](PlotterOutput& o) { o.finish(); }, {"PU;", "SP;"}, {"U ", "@ "}},
  };
  // Each row gets fresh captures, so no pen, speed or position carries over from the row before.
  // HP-GL runs as model 2 because model 1 sends nothing for the paper rows.
  for (const OpCase& c : cases) {
    DialectCapture hpgl(2);
    c.op(*hpgl.out);
    EXPECT_EQ(hpgl.lines(), c.hpgl) << c.name;
    DialectCapture dmpl(3);
    dmpl.clear();  // the reset line of the initialisation
    c.op(*dmpl.out);
    EXPECT_EQ(dmpl.lines(), c.dmpl) << c.name;
  }
}

// Compares raw bytes, so the closing carriage return counts too. Models 1 and 2 send nothing when
// they are set up, which is why HP-GL captures in the other tests start without a clear() while
// DM/PL ones mostly need it.
TEST(PlotterOutput, InitialisationByModel) {
  DialectCapture dmpl(3);
  EXPECT_EQ(dmpl.out->dialect(), Dialect::dmpl);
  EXPECT_EQ(dmpl.bytes(), ";:EC1 ET0D \r");
  for (int model : {1, 2}) {
    DialectCapture hpgl(model);
    EXPECT_EQ(hpgl.out->dialect(), Dialect::hpgl);
    EXPECT_EQ(hpgl.bytes(), "") << model;
  }
}

// A model without a dialect gets nothing, whatever is asked of it.
TEST(PlotterOutput, OtherModelsReceiveNothing) {
  // 0 and 4 sit just outside the models 1 to 3 that have a dialect, and -1 covers a negative
  // number.
  for (int model : {0, 4, -1}) {
    DialectCapture none(model);
    PlotterOutput& o = *none.out;
    const PageFrame f = frame_of(layout_of(format_one, 1), Dialect::none);
    o.page_setup();
    o.scaling(f);
    o.window(f);
    o.speed(true);
    o.select_pen(1);
    o.pen_down();
    o.move_to(1, 2);
    o.move_by(3, 4);
    o.paper(1);
    o.arc(f, plan_circle(10, 0, 6.283f, 1), nullptr);
    o.glyph_label(f, GlyphLabel{});
    o.text_line(f, 1, "TEXT");
    o.finish();
    EXPECT_EQ(o.dialect(), Dialect::none);
    EXPECT_EQ(none.bytes(), "") << model;
  }
}

// Model 1 speaks HP-GL as model 2 does, so the paper command has to be chosen by model and not by
// dialect. Model 3 is covered by the EH and EF rows of the simple operations.
TEST(PlotterOutput, PaperCommandOnlyForModelsTwoAndThree) {
  DialectCapture m1(1);
  m1.out->paper(0);
  m1.out->paper(1);
  EXPECT_EQ(m1.bytes(), "");
  DialectCapture m2(2);
  m2.out->paper(1);
  EXPECT_EQ(m2.lines(), Lines{"PS 0;"});
}

// The same four calls give four lines in HP-GL but three in DM/PL: there a single W line carries
// both the user range (0,0 to 199,639) and the plotter window, which HP-GL splits between SC and
// IP.
TEST(PlotterOutput, PageStartOfAFullScreenOneScreenPlot) {
  const PageFrame hf = frame_of(layout_of(format_one, 1), Dialect::hpgl);
  DialectCapture hpgl(1);
  hpgl.out->page_setup();
  hpgl.out->scaling(hf);
  hpgl.out->window(hf);
  hpgl.out->speed(false);
  EXPECT_EQ(hpgl.lines(),
            (Lines{"IN;", "SC 0, 199 ,0, 639 ", "IP  2516 , 350 , 7784 , 7650 ;", "VS;"}));

  const PageFrame df = frame_of(layout_of(format_one, 1), Dialect::dmpl);
  DialectCapture dmpl(3);
  dmpl.clear();
  dmpl.out->page_setup();
  dmpl.out->scaling(df);
  dmpl.out->window(df);
  dmpl.out->speed(false);
  EXPECT_EQ(dmpl.lines(), (Lines{"@ ;: ", "W 0,0, 199 , 639 , 2233 , 200 , 6992 , 6790  ", "V3 "}));
}

// Only the long side depends on the resolution: 0 to 319 here against 0 to 639 for kind 2, with 0
// to 199 unchanged. Rotation swaps the two ranges, so the long side moves from y to x.
TEST(PlotterOutput, MediumResolutionScaling) {
  DialectCapture hpgl(2);
  hpgl.out->scaling(frame_of(layout_of(format_one, 1, 1), Dialect::hpgl));
  hpgl.out->scaling(frame_of(layout_of(format_one_rotated, 1, 1), Dialect::hpgl));
  EXPECT_EQ(hpgl.lines(), (Lines{"SC 0, 199 ,0, 319 ", "SC 0, 319 ,0, 199 "}));
}

// The position is what move_to and move_by add up to: 100 - 3 = 97 and 50 + 7 = 57. An arc, a text
// line and a pen lift leave it alone, although a DM/PL text line sends an absolute move of its
// own.
TEST(PlotterOutput, TrackedPositionFollowsMovesOnly) {
  DialectCapture dmpl(3);
  PlotterOutput& o = *dmpl.out;
  const PageFrame f = frame_of(layout_of(format_one, 1), Dialect::dmpl);
  o.move_to(100, 50);
  o.move_by(-3, 7);
  EXPECT_EQ(o.position().x, 97);
  EXPECT_EQ(o.position().y, 57);
  o.arc(f, plan_circle(20, 0, 1, 1), nullptr);
  o.text_line(f, 3, "ABC");
  o.pen_up();
  EXPECT_EQ(o.position().x, 97);
  EXPECT_EQ(o.position().y, 57);
  // 16 bits, stopping at the ends rather than wrapping.
  o.move_to(32000, -32000);
  // 32000 + 1000 would be 33000, so x stops at 32767; y would be -33000 and stops at -32768.
  // Wrapping would give -32536 and 32536, on the far side of the page.
  o.move_by(1000, -1000);
  EXPECT_EQ(o.position().x, 32767);
  EXPECT_EQ(o.position().y, -32768);
}

TEST(PlotterOutput, GlyphLabelLines) {
  // Full scale, angle 0, not rotated, framed drawing: the pen travels to the label's point
  // (screen (100, 50) is user (50, 100)), then the size and the label with ETX.
  const PageFrame f = frame_of(layout_of(format_one, 0), Dialect::hpgl);
  DialectCapture hpgl(2);
  hpgl.out->glyph_label(f, GlyphLabel{100, 50, 'A', 1.0f, 0, true});
  EXPECT_EQ(hpgl.lines(), (Lines{"PU;PA  50 , 100 ;", "SR 2  3.3 ", "DI 0,1LBA\x03"}));

  // Not drawn in this colour pass: only the travel.
  hpgl.clear();
  // Differs from the label above only in its last value. The travel must still be sent, so that
  // the pen ends at the label's point in every pass.
  hpgl.out->glyph_label(f, GlyphLabel{100, 50, 'A', 1.0f, 0, false});
  EXPECT_EQ(hpgl.lines(), Lines{"PU;PA  50 , 100 ;"});

  // DM/PL draws glyphs as strokes: the label operation sends nothing.
  DialectCapture dmpl(3);
  dmpl.clear();
  dmpl.out->glyph_label(frame_of(layout_of(format_one, 0), Dialect::dmpl),
                        GlyphLabel{100, 50, 'A', 1.0f, 0, true});
  EXPECT_EQ(dmpl.bytes(), "");
}

// The two SR numbers are a base size, set by selector and rotation, divided by q: with selector 1
// unrotated, 2 and 2.48 become 1 and 1.24 for q = 2, and 4 and 4.96 for q = 0.5. Each turn moves
// DI a quarter turn on, from 0,1 to -1,0 to 0,-1 to 1,0, and a rotated format starts one step
// further along.
TEST(PlotterOutput, GlyphLabelSizeAndDirection) {
  struct Case {
    int selector;
    bool rotated;
    float q;
    int turn;
    const char* size;
    const char* label;
  };
  const std::vector<Case> cases = {
      {0, true, 2, 0, "SR 1  2 ", "DI -1,0LBK\x03"},
      {0, false, 2, 1, "SR 1  1.65 ", "DI -1,0LBK\x03"},
      {1, true, 2, 1, "SR .75  2 ", "DI 0,-1LBK\x03"},
      {1, false, 2, 2, "SR 1  1.24 ", "DI 0,-1LBK\x03"},
      {1, false, 0.5f, 3, "SR 4  4.96 ", "DI 1,0LBK\x03"},
      {0, true, 1, 2, "SR 2  4 ", "DI 1,0LBK\x03"},
      {0, true, 1, 3, "SR 2  4 ", "DI 0,1LBK\x03"},
      {0, false, 1, 7, "SR 2  3.3 ", "DI 1,0LBK\x03"},  // an odd angle as 3
  };
  for (const Case& c : cases) {
    const int format = c.rotated ? format_one_rotated : format_one;
    const PageFrame f = frame_of(layout_of(format, c.selector), Dialect::hpgl);
    DialectCapture hpgl(2);
    hpgl.out->glyph_label(f, GlyphLabel{0, 0, 'K', c.q, c.turn, true});
    const Lines lines = hpgl.lines();
    // An assertion, because the checks below index the lines; a different count ends the whole
    // test rather than reading past the end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], c.size) << c.selector << c.rotated << c.turn;
    EXPECT_EQ(lines[2], c.label) << c.selector << c.rotated << c.turn;
  }
}

// Row r lies at 8r - 1, so row 24 gives 191; that is x in an upright format and y in a rotated
// one, where x is the far edge, such as 479. Going from kind 1 to kind 2 doubles the characters
// per line and halves the character width: 30 at 2.42 becomes 60 at 1.21. The 100 characters
// exceed the widest line, 80, so each case is cut.
TEST(PlotterOutput, HpglTextLines) {
  const std::string long_text(100, 'T');
  struct Case {
    int format, selector, kind, row;
    const char* position;
    const char* setup;
    std::size_t width;
  };
  const std::vector<Case> cases = {
      {format_one, 0, 1, 1, "PUPA 7  0 ", "SR 2.42,3;DI 0,1;LB", 30},
      {format_one, 0, 2, 1, "PUPA 7  0 ", "SR 1.21,3;DI 0,1;LB", 60},
      {format_two, 1, 1, 24, "PUPA 191  0 ", "SR 2.32,2.25;DI 0,1;LB", 40},
      {format_four, 1, 2, 2, "PUPA 15  0 ", "SR 1.16,2.25;DI 0,1;LB", 80},
      {format_one_rotated, 0, 1, 1, "PUPA 239  7 ", "SR 2.24,3.3;DI -1,0;LB", 30},
      {format_four_rotated, 0, 2, 1, "PUPA 479  7 ", "SR 1.12,3.3;DI -1,0;LB", 60},
      {format_one_rotated, 1, 1, 2, "PUPA 319  15 ", "SR 1.676,3.3;DI -1,0;LB", 40},
      {format_one_rotated, 1, 2, 3, "PUPA 639  23 ", "SR .838,3.3;DI -1,0;LB", 80},
  };
  for (const Case& c : cases) {
    const PageFrame f = frame_of(layout_of(c.format, c.selector, c.kind), Dialect::hpgl);
    DialectCapture hpgl(1);
    hpgl.out->text_line(f, c.row, long_text);
    const Lines expected = {c.position, c.setup + std::string(c.width, 'T') + "\x03"};
    EXPECT_EQ(hpgl.lines(), expected) << c.format << "/" << c.selector << "/" << c.kind;
    // A short line is sent whole.
    hpgl.clear();
    hpgl.out->text_line(f, c.row, "HI");
    EXPECT_EQ(hpgl.lines().back(), c.setup + std::string("HI\x03"));
  }
}

TEST(PlotterOutput, DmplTextLines) {
  const std::string long_text(100, 'T');
  {
    // High resolution, full screen, A paper, not rotated, row 1.
    const PageFrame f = frame_of(layout_of(format_one, 1, 2, 0), Dialect::dmpl);
    DialectCapture dmpl(3);
    dmpl.clear();
    dmpl.out->text_line(f, 1, long_text);
    // Four lines in a fixed order: a window with a much finer user range for the text, the start
    // point in that range, the size with the text, then the page's own window again. Without the
    // last line, later moves in page units would be read against the text range.
    EXPECT_EQ(dmpl.lines(), (Lines{"W  50 , 200 , 9175 , 9325 , 2233 , 200 , 6992 , 6790  ",
                                   "A  371 , 200  ", "S(S 33 ,W 19 ,X0,Y1)" + std::string(80, 'T'),
                                   "W 0,0, 199 , 639 , 2233 , 200 , 6992 , 6790  "}));
  }
  {
    // Medium resolution, framed, B paper, one screen rotated, row 3: the window's user range is
    // halved, and so is the point, which lands inside that range (5453 is its high x edge, where
    // a rotated line starts).
    const PageFrame f = frame_of(layout_of(format_one_rotated, 0, 1, 1), Dialect::dmpl);
    DialectCapture dmpl(3);
    dmpl.clear();
    dmpl.out->text_line(f, 3, long_text);
    EXPECT_EQ(dmpl.lines(),
              (Lines{"W  775 , 50 , 5453 , 4562.5 , 2915 , 100 , 12660 , 9125  ", "A  5453 , 593  ",
                     "S(S 46 ,W 26 ,X-1,Y0)" + std::string(30, 'T'),
                     "W 0,0, 239 , 191 , 2915 , 100 , 12660 , 9125  "}));
  }
}

// A DM/PL text line starts inside the user range of its text window, whatever the resolution,
// format, paper and row: otherwise the line lands away from its row or off the plotter.
TEST(PlotterOutput, DmplTextPointLiesInsideItsTextWindow) {
  // Reads the numbers of a W or A line: the command letter is dropped, blanks are skipped and
  // commas separate. "A  371 , 200  " gives 371 and 200. An empty piece would make std::stof
  // throw, so it suits only lines made up wholly of numbers.
  auto numbers = [](const std::string& line) {
    std::vector<float> out;
    std::string n;
    // The added comma flushes the last number, which has none after it on the line.
    for (char ch : line.substr(1) + ",") {
      if (ch == ',') {
        out.push_back(std::stof(n));
        n.clear();
      } else if (ch != ' ') {
        n += ch;
      }
    }
    return out;
  };
  for (int kind : {1, 2}) {
    for (int format = 1; format <= 7; ++format) {
      for (int selector : {0, 1}) {
        for (int paper : {0, 1}) {
          for (int row : {1, 12, 24}) {
            const PageFrame f = frame_of(layout_of(format, selector, kind, paper), Dialect::dmpl);
            DialectCapture dmpl(3);
            dmpl.clear();
            dmpl.out->text_line(f, row, "TEXT");
            const Lines lines = dmpl.lines();
            ASSERT_EQ(lines.size(), 4u);
            const std::vector<float> w = numbers(lines[0]);
            const std::vector<float> a = numbers(lines[1]);
            ASSERT_EQ(w.size(), 8u) << lines[0];
            ASSERT_EQ(a.size(), 2u) << lines[1];
            const std::string where = "kind " + std::to_string(kind) + " format " +
                                      std::to_string(format) + " selector " +
                                      std::to_string(selector) + " paper " + std::to_string(paper) +
                                      " row " + std::to_string(row);
            // The first four W numbers are the low and high corners of the user range; the other
            // four, the plotter window, are not used. One unit of slack lets a whole-number point
            // sit just past a fractional edge such as 4562.5.
            EXPECT_GE(a[0], w[0] - 1) << where;
            EXPECT_LE(a[0], w[2] + 1) << where;
            EXPECT_GE(a[1], w[1] - 1) << where;
            EXPECT_LE(a[1], w[3] + 1) << where;
          }
        }
      }
    }
  }
}

// Text from a drawing never carries a control character to the plotter: an ETX would end
// an HP-GL label and let the rest of the line be read as commands.
TEST(PlotterOutput, TextFromDrawingsCannotEscapeTheLabel) {
  // Each control byte becomes one blank, so the length stays the same: 0x83 counts as a control
  // because its low seven bits are 3, while 0xE9 passes. The semicolons stay, since inside a label
  // they are plain text. A \x escape takes in every hex digit after it, so the character following
  // one must not be 0-9 or a-f.
  const std::string hostile = std::string("AB\x03PG;SP 9;\x1b.R\r\nZ\x7f\x83\xe9!");
  const std::string cleaned = std::string("AB PG;SP 9; .R  Z  \xe9!");
  const PageFrame hf = frame_of(layout_of(format_one, 1), Dialect::hpgl);
  DialectCapture hpgl(2);
  hpgl.out->text_line(hf, 1, hostile);
  EXPECT_EQ(hpgl.lines().back(), "SR 1.16,2.25;DI 0,1;LB" + cleaned + "\x03");
  EXPECT_EQ(hpgl.lines().size(), 2u);

  hpgl.clear();
  // Here the glyph itself is an ETX: it goes out as a blank, and the only ETX left is the one
  // closing the label.
  hpgl.out->glyph_label(hf, GlyphLabel{0, 0, '\x03', 1, 0, true});
  EXPECT_EQ(hpgl.lines().back(), "DI 0,1LB \x03");

  const PageFrame df = frame_of(layout_of(format_one, 1), Dialect::dmpl);
  DialectCapture dmpl(3);
  dmpl.clear();
  // The DM/PL line has no closing ETX, so the cleaned text is simply the end of the S line, the
  // third of four.
  dmpl.out->text_line(df, 1, hostile);
  ASSERT_EQ(dmpl.lines().size(), 4u);
  EXPECT_EQ(dmpl.lines()[2], "S(S 33 ,W 19 ,X0,Y1)" + cleaned);
}

}  // namespace
}  // namespace quillet::plotter
