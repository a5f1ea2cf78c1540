// The terminal backend seen from a terminal: PC characters, colours, blink and the cursor as
// the screen holds them, and a terminal too small for them.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness/echo_probe.h"
#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

TEST(TerminalScreen, CellsShowTheirPcCharacterAndColours) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  // Row 2 of the probe: 219 176 201 205 187 130, then "B" bright yellow, "L" blinking white,
  // "R" black on white; everything else white on blue.
  EXPECT_EQ(s->text_at(2, 1, 6), "\u2588\u2591\u2554\u2550\u2557\u00e9") << s->dump();
  EXPECT_EQ(s->row_pc(2).substr(0, 9),
            "\xdb\xb0\xc9\xcd\xbb\x82"
            "BLR");
  struct Want {
    int col;
    int fg, bg;
    bool blink;
  };
  const Want wants[] = {{1, 7, 1, false}, {7, 14, 1, false}, {8, 7, 1, true},
                        {9, 0, 7, false}, {10, 7, 1, false}, {80, 7, 1, false}};
  for (const Want& w : wants) {
    SCOPED_TRACE("column " + std::to_string(w.col));
    const ScreenCell c = s->cell(2, w.col);
    EXPECT_EQ(c.fg, w.fg);
    EXPECT_EQ(c.bg, w.bg);
    EXPECT_EQ(c.blink, w.blink);
  }
  // The cleared screen is blue to its last cell.
  EXPECT_EQ(s->cell(25, 80).bg, 1);
  EXPECT_EQ(s->cell(25, 80).code, ' ');
}

TEST(TerminalScreen, CursorIsWhereTheScreenHasIt) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->wait_until([&] { return s->cursor_row() == 10 && s->cursor_col() == 20; }))
      << s->dump();
  EXPECT_TRUE(s->cursor_visible());
}

TEST(TerminalScreen, LargerTerminalShowsTheScreenTopLeft) {
  auto s = start_echo_probe(40, 132);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->cell(25, 80).bg, 1) << s->dump();
  EXPECT_EQ(s->cell(26, 1).bg, 0);
  EXPECT_EQ(s->cell(1, 81).bg, 0);
}

TEST(TerminalScreen, TooSmallTerminalShowsNoticeAndLosesNothing) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  const auto notice_shown = [&] { return s->row_utf8(1).find("80 x 25") != std::string::npos; };

  s->resize(20, 60);
  ASSERT_TRUE(s->wait_until(notice_shown)) << s->dump();
  EXPECT_EQ(s->row_utf8(2).find_first_not_of(' '), std::string::npos) << s->dump();
  // Keys still reach the program meanwhile; clicks on the hidden screen do not.
  s->click(4, 4);
  s->type("k");
  s->resize(25, 79);  // one column short is still too small
  ASSERT_TRUE(s->wait_until([&] { return s->row_utf8(1).find("79 x 25") != std::string::npos; }))
      << s->dump();

  s->resize(30, 100);
  ASSERT_TRUE(echo_screen_shown(*s)) << s->dump();
  EXPECT_EQ(s->text_at(2, 1, 1), "\u2588");
  EXPECT_TRUE(key_echoed(*s, 1, "6B"));
  EXPECT_EQ(s->row_utf8(4).find("TOUCH"), std::string::npos) << s->dump();
  EXPECT_EQ(s->cell(5, 5).bg, 1);

  // A narrow terminal still shows the size it needs.
  s->resize(20, 40);
  ASSERT_TRUE(s->wait_until(notice_shown)) << s->dump();

  // Back to exactly 80 x 25.
  s->resize(25, 80);
  s->type("m");
  EXPECT_TRUE(key_echoed(*s, 2, "6D"));
  EXPECT_FALSE(notice_shown()) << s->dump();
}

}  // namespace
}  // namespace quillet::e2e
