// The frame and the drawing-name entry in a real terminal: typing, refused keys, function keys
// and Esc as the terminal sends them, touches by mouse, the running clock, resizes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_host.h"
#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

// The probe's prompt "<block> ENTER THE DRAWING NAME " starts at row 22, column 3; the name is
// typed after it.
constexpr int input_row = 22;
constexpr int input_col = 28;

class NameEntryProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "A");
    std::filesystem::create_directories(dir_.path() / "B");
    std::ofstream(dir_.path() / "A" / "HOUSE.P01") << std::string(255, ' ');
    std::ofstream(dir_.path() / "A" / "GARDEN.P01") << std::string(255, ' ');
  }

  // Starts the probe and waits until the frame and the prompt are up with the cursor at the
  // input place.
  void start(std::vector<std::string> args = {}, const std::string& time = "1986-07-04 13:07:00") {
    SessionOptions o;
    o.args = std::move(args);
    o.args.push_back("--time");
    o.args.push_back(time);
    o.working_dir = dir_.path();
    o.env["QUILLET_DRIVE_A"] = (dir_.path() / "A").string();
    o.env["QUILLET_DRIVE_B"] = (dir_.path() / "B").string();
    s_ = std::make_unique<PtySession>(built_program("name_entry_probe"), o);
    ASSERT_TRUE(s_->wait_until([&] {
      return s_->row_utf8(24).find("MESSAGE = ") != std::string::npos &&
             s_->cursor_row() == input_row && s_->cursor_col() == input_col && s_->cursor_visible();
    })) << s_->dump();
  }

  // Waits for the probe's result line on row 4.
  ::testing::AssertionResult got(const std::string& result) {
    if (s_->wait_until([&] { return s_->row_utf8(4).rfind(result, 0) == 0; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected \"" << result << "\" on row 4\n"
                                         << s_->dump();
  }

  // Ends the probe with a key; it must exit with status 0 and leave the terminal restored.
  void finish() {
    s_->type("x");
    const auto status = s_->wait_exit();
    ASSERT_TRUE(status) << s_->dump();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const termios t = s_->modes();
    EXPECT_TRUE((t.c_lflag & ECHO) && (t.c_lflag & ICANON));
  }

  platform::TempDir dir_;
  std::unique_ptr<PtySession> s_;
};

TEST_F(NameEntryProbe, FrameShowsClockTitleRuleAndMessageLabel) {
  start();
  PtySession& s = *s_;
  EXPECT_EQ(s.text_at(1, 1, 8), " 1:07 PM") << s.dump();
  EXPECT_EQ(s.text_at(1, 36, 7), "QUILLET");
  EXPECT_EQ(s.text_at(1, 70, 8), "07/04/86");
  EXPECT_EQ(s.row_utf8(20), std::string(80, '_'));
  EXPECT_EQ(s.text_at(24, 3, 10), "MESSAGE = ");
  EXPECT_EQ(s.text_at(22, 3, 25), "\u2588 ENTER THE DRAWING NAME ");
  // White on blue everywhere, nothing blinking.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{1, 1}, {20, 80}, {24, 3}}) {
    const ScreenCell c = s.cell(row, col);
    EXPECT_EQ(c.fg, 7) << row << "," << col;
    EXPECT_EQ(c.bg, 1) << row << "," << col;
    EXPECT_FALSE(c.blink) << row << "," << col;
  }
  s.press(Key::enter);  // Enter alone: an empty entry
  EXPECT_TRUE(got("GOT [] LEN 0 DRIVE A:"));
  finish();
}

TEST_F(NameEntryProbe, TypedNameAndEnterGiveTheBlankFilledName) {
  start();
  s_->type("HOUSE");
  ASSERT_TRUE(s_->wait_for_text_at(input_row, input_col, "HOUSE")) << s_->dump();
  s_->press(Key::enter);
  EXPECT_TRUE(got("GOT [HOUSE   ] LEN 5 DRIVE A:"));
  finish();
}

TEST_F(NameEntryProbe, RefusedKeyBlinksItsMessageUntilTheNextKey) {
  start();
  s_->type("*");
  ASSERT_TRUE(s_->wait_for_text_at(24, 13, "INVALID CHARACTER ENTERED")) << s_->dump();
  EXPECT_TRUE(s_->cell(24, 13).blink);
  EXPECT_EQ(s_->cell(24, 13).fg, 7);
  EXPECT_EQ(s_->text_at(input_row, input_col, 1), " ");  // nothing was typed
  s_->type("A");
  ASSERT_TRUE(s_->wait_until([&] { return s_->text_at(24, 13, 10) == std::string(10, ' '); }))
      << s_->dump();
  s_->press(Key::right);  // an extended key other than Left is refused too
  ASSERT_TRUE(s_->wait_for_text_at(24, 13, "INVALID CHARACTER ENTERED")) << s_->dump();
  s_->press(Key::enter);
  EXPECT_TRUE(got("GOT [A       ] LEN 1 DRIVE A:"));
  finish();
}

TEST_F(NameEntryProbe, DrivePrefixBackspaceAndLeftArrow) {
  start();
  s_->type("B:HOUSE1");
  ASSERT_TRUE(s_->wait_for_text_at(input_row, input_col, "B:HOUSE1")) << s_->dump();
  s_->press(Key::backspace);
  s_->press(Key::left);  // deletes like Backspace
  ASSERT_TRUE(s_->wait_for_text_at(input_row, input_col, "B:HOUS  ")) << s_->dump();
  s_->press(Key::enter);
  EXPECT_TRUE(got("GOT [HOUS    ] LEN 4 DRIVE B:"));
  finish();
}

TEST_F(NameEntryProbe, F2AsksForTheDisketteThenLists) {
  start();
  s_->press(Key::f2);
  ASSERT_TRUE(s_->wait_for_text(24, "INSERT YOUR DATA DISKETTE INTO DRIVE A")) << s_->dump();
  // In the menu program Esc at this prompt only continues.
  s_->press(Key::escape);
  ASSERT_TRUE(s_->wait_until([&] {
    const std::string rows = s_->row_utf8(6) + s_->row_utf8(7);
    return rows.find("GARDEN.P01") != std::string::npos &&
           rows.find("HOUSE.P01") != std::string::npos;
  })) << s_->dump();
  ASSERT_TRUE(s_->wait_until([&] {
    return s_->cursor_row() == input_row && s_->cursor_col() == input_col && s_->cursor_visible();
  })) << s_->dump();
  s_->type("GARDEN");
  s_->press(Key::enter);
  EXPECT_TRUE(got("GOT [GARDEN  ] LEN 6 DRIVE A:"));
  finish();
}

TEST_F(NameEntryProbe, EscAtTheDisketteCancelsInThePlotterProgram) {
  start({"--plotter"});
  s_->press(Key::f2);
  ASSERT_TRUE(s_->wait_for_text(24, "INSERT YOUR DATA DISKETTE INTO DRIVE A")) << s_->dump();
  s_->press(Key::escape);
  EXPECT_TRUE(got("CANCELLED"));
  finish();
}

TEST_F(NameEntryProbe, TouchOnThePromptFinishesTheEntry) {
  start();
  s_->type("ROOF");
  ASSERT_TRUE(s_->wait_for_text_at(input_row, input_col, "ROOF")) << s_->dump();
  // Row 22, columns 1-9 finish in the menu program; column 10 and other rows do nothing.
  s_->click(22, 10);
  s_->click(21, 5);
  s_->type("S");
  ASSERT_TRUE(s_->wait_for_text_at(input_row, input_col, "ROOFS")) << s_->dump();
  s_->click(22, 5);
  // The terminal reported the press in the SGR form the program asked for.
  EXPECT_NE(s_->sent().find("\x1b[<0;5;22M"), std::string::npos);
  EXPECT_TRUE(got("GOT [ROOFS   ] LEN 5 DRIVE A:"));
  finish();
}

TEST_F(NameEntryProbe, ClockMovesOnAtTheNextMinuteWhileWaiting) {
  // The probe's clock starts at its first reading, so the first frame shows 1:07 however slow
  // start-up was; the screen may already show 1:08 when a loaded machine lets the test look, so
  // the first frame is found in what the program wrote.
  start({}, "1986-07-04 13:07:58");
  EXPECT_NE(s_->output().find(" 1:07 PM"), std::string::npos) << s_->dump();
  ASSERT_TRUE(s_->wait_until([&] { return s_->text_at(1, 1, 8) == " 1:08 PM"; }, 30s))
      << s_->dump();
  // The clock put the cursor back at the input place.
  EXPECT_TRUE(s_->wait_until([&] {
    return s_->cursor_row() == input_row && s_->cursor_col() == input_col;
  })) << s_->dump();
  s_->press(Key::enter);
  EXPECT_TRUE(got("GOT [] LEN 0 DRIVE A:"));
  finish();
}

TEST_F(NameEntryProbe, SmallTerminalShowsNoticeThenTheWholeScreenAgain) {
  start();
  s_->type("AB");
  ASSERT_TRUE(s_->wait_for_text_at(input_row, input_col, "AB")) << s_->dump();
  s_->resize(24, 80);
  ASSERT_TRUE(s_->wait_for_text(1, "80 x 25")) << s_->dump();
  s_->type("C");  // typed while the notice shows
  s_->resize(25, 80);
  // The whole frame again (it is drawn from the top, so each part is waited for).
  EXPECT_TRUE(s_->wait_until([&] {
    return s_->text_at(input_row, input_col, 3) == "ABC" && s_->text_at(1, 36, 7) == "QUILLET" &&
           s_->row_utf8(20) == std::string(80, '_') && s_->text_at(24, 3, 10) == "MESSAGE = ";
  })) << s_->dump();
  s_->press(Key::enter);
  EXPECT_TRUE(got("GOT [ABC     ] LEN 3 DRIVE A:"));
  finish();
}

}  // namespace
}  // namespace quillet::e2e
