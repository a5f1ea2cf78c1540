// The built quillet in a real terminal: start-up, the MAIN MENU with its clock, options by key
// and by click, the information viewer, chains to stand-ins in the default drive, the failed
// chain, and the terminal given back at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/chain.h"
#include "platform/fake/fake_host.h"
#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

namespace fs = std::filesystem;

// A stand-in for another program of the package: writes the common storage it was started with
// (hexadecimal) to COMMON.GOT in the default drive, and its name to CHAINED.GOT.
constexpr const char* stand_in =
    "#!/bin/sh\nprintf '%s' \"$QUILLET_COMMON\" > COMMON.GOT\n"
    "printf '%s' \"$(basename \"$0\")\" > CHAINED.GOT\n";

// Reads in binary so that zero bytes and line ends come through unchanged. A file that can't be
// opened gives an empty string, not an exception, so a comparison with expected text then fails.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Fixture in which each test gets its own default drive, with A and B as directories inside it, so
// a record or chain output from one test can't reach another.
class Quillet : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "A");
    fs::create_directories(dir_.path() / "B");
    std::ofstream(dir_.path() / "B" / "HOUSE.P01") << std::string(255, ' ');
    // INFO1.TXT is the only information file put in the default drive; the viewer test relies on
    // INFO3.TXT being absent.
    fs::copy_file(fs::path(QUILLET_SOURCE_DIR) / "data" / "INFO1.TXT", dir_.path() / "INFO1.TXT");
  }

  void put_stand_in(const std::string& name) {
    const fs::path p = dir_.path() / name;
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and run.
    std::ofstream(p) << stand_in;
    fs::permissions(p, fs::perms::owner_all);
  }

  // Starts quillet in the test's default drive and waits for the whole main menu.
  void start() {
    SessionOptions o;
    o.working_dir = dir_.path();
    o.env["QUILLET_DRIVE_A"] = (dir_.path() / "A").string();
    o.env["QUILLET_DRIVE_B"] = (dir_.path() / "B").string();
    // Drives A and B are passed through the environment, while the default drive is simply the
    // working directory. The files must be in place before this line if start-up is to see them.
    s_ = std::make_unique<PtySession>(built_program("quillet"), o);
    ASSERT_TRUE(main_menu_shown()) << s_->dump();
  }
  bool main_menu_shown() {
    // All three texts must hold in the same look at the screen, so a half-drawn menu doesn't
    // count. The title is essential: the information menu's prompt on row 22 begins with the same
    // 31 characters.
    return s_->wait_until([&] {
      return s_->text_at(2, 35, 9) == "MAIN MENU" && s_->text_at(25, 17, 11) == "Version 1.4" &&
             s_->text_at(22, 3, 31) == "SELECT ONE OF THE ABOVE OPTIONS";
    });
  }
  ::testing::AssertionResult message_is(const std::string& text) {
    if (s_->wait_for_text_at(24, 13, text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected \"" << text << "\" on the message line\n"
                                         << s_->dump();
  }
  // Waits for the program to end with status 0 and the terminal in its line modes again.
  void ends_cleanly() {
    const auto status = s_->wait_exit();
    ASSERT_TRUE(status) << s_->dump();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const termios t = s_->modes();
    EXPECT_TRUE((t.c_lflag & ECHO) && (t.c_lflag & ICANON));
    // Looks for the sequence that leaves the alternate screen anywhere in the output; it need not
    // be the last thing written.
    EXPECT_NE(s_->output().rfind("\x1b[?1049l"), std::string::npos) << "alternate screen left";
  }
  std::string common_got() {
    return platform::decode_common_storage(read(dir_.path() / "COMMON.GOT"));
  }

  platform::TempDir dir_;
  // Declared after dir_, so the session is destroyed before the directory it works in.
  std::unique_ptr<PtySession> s_;
};

TEST_F(Quillet, FirstStartInAnEmptyDriveThenInvalidKeysF1TwiceAndExit) {
  start();
  PtySession& s = *s_;
  // The clock: "h:mm AM" or "hh:mm PM" at column 1, the date at column 70.
  const std::string clock = s.text_at(1, 1, 8);
  // Eight cells are read, so in "12:05 PM" the colon is at index 2 and the suffix at 6. A
  // one-digit hour passes when a blank stands in front, as in " 9:05 AM".
  EXPECT_TRUE(clock.substr(6) == "AM" || clock.substr(6) == "PM") << clock;
  EXPECT_EQ(clock[2] == ':' || clock[3] == ':', true) << clock;
  EXPECT_EQ(s.text_at(1, 36, 7), "QUILLET");
  EXPECT_EQ(s.text_at(1, 72, 1), "/");
  // The width counts screen cells: the block is one cell, though three bytes in UTF-8, and the
  // text after it takes 19.
  EXPECT_EQ(s.text_at(4, 10, 20), "\u2588 1 INFORMATION MENU");
  EXPECT_EQ(s.row_utf8(20), std::string(80, '_'));
  const std::string control = read(dir_.path() / "CONTROL.REC");
  ASSERT_EQ(control.size(), 128u);
  // The layout that later checks index into: name at 0, "0199" at 8, template at 12, printer at
  // 20, drives at 22, the F1 colour flag at 28 and the port at 30. The zero bytes are added by
  // count because a plain literal would end at the first one.
  EXPECT_EQ(control.substr(0, 31), std::string("TUTORIAL0199SYSTEMS ") + std::string(2, '\0') +
                                       "B:B:" + std::string(4, '\0') + "1");

  s.type("9");
  EXPECT_TRUE(message_is("***ERROR - INVALID OPTION SELECTED, TRY AGAIN"));
  EXPECT_TRUE(s.cell(24, 13).blink);
  s.press(Key::right);
  EXPECT_TRUE(s.wait_until([&] { return s.text_at(24, 13, 3) == "***"; })) << s.dump();

  s.press(Key::f1);
  // Blue is accepted as 4, its number in ANSI order, or as 1, its number in PC order. Waiting for
  // it here keeps the two F1 presses apart.
  EXPECT_TRUE(s.wait_until([&] { return s.cell(12, 40).bg == 4 || s.cell(12, 40).bg == 1; }))
      << "white on blue\n"
      << s.dump();
  EXPECT_TRUE(main_menu_shown());
  s.press(Key::f1);
  EXPECT_TRUE(s.wait_until([&] { return s.cell(12, 40).bg == 0; })) << s.dump();
  EXPECT_TRUE(main_menu_shown());
  s.type("8");
  ends_cleanly();
  // On the first start this byte was zero, not the character '0', so the check shows that
  // switching the colour back is also stored.
  EXPECT_EQ(read(dir_.path() / "CONTROL.REC")[28], '0') << "F1 twice: the flag written as 0";
}

TEST_F(Quillet, OptionTwoHandsTheTypedDrawingToTheEditor) {
  put_stand_in("ROVEVAV");
  start();
  PtySession& s = *s_;
  s.type("2");
  ASSERT_TRUE(s.wait_for_text_at(2, 32, "UPDATE  DRAWING")) << s.dump();
  ASSERT_TRUE(s.wait_for_text_at(6, 1, "HOUSE.P01")) << s.dump();
  // The typed drive differs from the default B:, so the "A:" found later at index 22 can only come
  // from this entry.
  s.type("A:HOUSE");
  s.press(Key::enter);
  ASSERT_TRUE(s.wait_for_text_at(4, 25, "CURRENT TEMPLATE = B:SYSTEMS")) << s.dump();
  s.press(Key::enter);
  ASSERT_TRUE(s.wait_for_text_at(4, 18, "DRAWING = A:HOUSE     TEMPLATE = B:SYSTEMS")) << s.dump();
  s.type("x");
  ends_cleanly();
  EXPECT_EQ(read(dir_.path() / "CHAINED.GOT"), "ROVEVAV");
  const std::string common = common_got();
  // Only the first 31 bytes of the 128-byte record are handed over. The name is blank-filled to
  // eight characters, which puts "0199" at index 8.
  ASSERT_EQ(common.size(), 31u);
  EXPECT_EQ(common.substr(0, 12), "HOUSE   0199");
  EXPECT_EQ(common.substr(22, 2), "A:");
  EXPECT_EQ(read(dir_.path() / "CONTROL.REC").substr(0, 31), common) << "saved before the chain";
}

TEST_F(Quillet, AChainToAMissingProgramSaysSoAndTheRecordStaysSaved) {
  start();
  PtySession& s = *s_;
  s.type("5");
  ASSERT_TRUE(s.wait_for_text_at(2, 27, "PRINTER SPECIFICATION MENU")) << s.dump();
  s.click(8, 50);  // 9 IBM COLOR GRAPHICS PRINTER
  ASSERT_TRUE(main_menu_shown()) << s.dump();
  s.type("4");
  ASSERT_TRUE(s.wait_for_text_at(2, 32, "UPDATE TEMPLATE")) << s.dump();
  s.press(Key::enter);
  ASSERT_TRUE(s.wait_for_text_at(22, 5, "PRESS Esc TO CANCEL")) << s.dump();
  s.press(Key::enter);
  ASSERT_TRUE(message_is("INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND TRY AGAIN"));
  EXPECT_FALSE(s.cell(24, 13).blink) << "steady";
  EXPECT_TRUE(main_menu_shown());
  // Read while the program is still running, so the printer was saved before the failed chain and
  // not by the exit below.
  EXPECT_EQ(read(dir_.path() / "CONTROL.REC").substr(20, 2), "9 ");
  // The program goes on in the terminal it took back.
  s.click(18, 20);  // 8
  ends_cleanly();
}

TEST_F(Quillet, ThePrinterMenuByKeysAndClicks) {
  start();
  PtySession& s = *s_;
  // Main menu options are two rows apart from row 4, so option 5 is at 4 + 2 * 4 = 12 and option 8
  // at 18.
  s.click(12, 30);  // 5 SPECIFY PRINTER
  ASSERT_TRUE(s.wait_for_text_at(2, 27, "PRINTER SPECIFICATION MENU")) << s.dump();
  s.type("x");
  EXPECT_TRUE(message_is("***ERROR - INVALID OPTION SELECTED, TRY AGAIN"));
  s.click(16, 12);  // 6 NEC (8023) / CITOH
  ASSERT_TRUE(main_menu_shown()) << s.dump();
  s.type("5");
  ASSERT_TRUE(s.wait_for_text_at(2, 27, "PRINTER SPECIFICATION MENU")) << s.dump();
  s.click(23, 40);  // R: back to the printer of the last save, none
  ASSERT_TRUE(main_menu_shown()) << s.dump();
  s.type("5");
  ASSERT_TRUE(s.wait_for_text_at(2, 27, "PRINTER SPECIFICATION MENU")) << s.dump();
  s.type("3");
  ASSERT_TRUE(main_menu_shown()) << s.dump();
  s.type("8");
  ends_cleanly();
  // Of the choices 6, R and 3, the last one stands at exit, blank-filled to the two-character
  // field.
  EXPECT_EQ(read(dir_.path() / "CONTROL.REC").substr(20, 2), "3 ");
}

TEST_F(Quillet, TheInformationViewerPagesToBothEndsAndNamesAMissingFile) {
  start();
  PtySession& s = *s_;
  s.type("1");
  ASSERT_TRUE(s.wait_for_text_at(2, 32, "INFORMATION MENU")) << s.dump();
  s.click(5, 40);  // 1 GENERAL INFORMATION
  ASSERT_TRUE(s.wait_for_text_at(3, 30, "GENERAL INFORMATION")) << s.dump();
  ASSERT_TRUE(s.wait_for_text_at(5, 8, "QUILLET, the menu program")) << s.dump();
  s.press(Key::page_up);
  EXPECT_TRUE(message_is("BEGINNING OF AVAILABLE INFORMATION"));
  // Lines are 67 bytes long and a page shows 17 of them; adding 16 rounds up. A file of 40 lines
  // gives 56 / 17 = 3 pages, and one of 34 gives 50 / 17 = 2.
  const auto pages = (fs::file_size(dir_.path() / "INFO1.TXT") / 67 + 16) / 17;
  ASSERT_GT(pages, 1u);
  for (std::uintmax_t i = 1; i < pages; ++i) {
    const std::string before = s.row_utf8(5);
    s.press(Key::page_down);
    // Each key waits for the first text row to change, so presses can't run together. This needs
    // neighbouring pages to start with different lines.
    ASSERT_TRUE(s.wait_until([&] { return s.row_utf8(5) != before; })) << s.dump();
  }
  s.press(Key::page_down);
  EXPECT_TRUE(message_is("END OF AVAILABLE INFORMATION"));
  s.click(23, 20);  // R(eturn)
  ASSERT_TRUE(s.wait_for_text_at(22, 3, "SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO MAIN MENU"))
      << s.dump();
  s.type("3");
  EXPECT_TRUE(message_is("INFO3.TXT - Information file is not in the Default Drive"));
  // Asking for a missing file must not create it as a side effect of opening it.
  EXPECT_FALSE(fs::exists(dir_.path() / "INFO3.TXT"));
  s.type("r");
  ASSERT_TRUE(main_menu_shown()) << s.dump();
  s.type("8");
  ends_cleanly();
}

TEST_F(Quillet, OptionSevenChainsToThePlotterProgramInTheDefaultDrive) {
  put_stand_in("quilpen");
  start();
  PtySession& s = *s_;
  s.type("7");
  ends_cleanly();
  EXPECT_EQ(read(dir_.path() / "CHAINED.GOT"), "quilpen");
  EXPECT_EQ(common_got().substr(0, 12), "TUTORIAL0199");
}

TEST_F(Quillet, OptionSevenToTheRealPlotterProgramAndBackWithAnotherPort) {
  start();
  PtySession& s = *s_;
  s.type("7");
  ASSERT_TRUE(
      s.wait_for_text(22, "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) TO THE MAIN MENU"))
      << s.dump();
  s.type("2");  // PLOTTER SELECT MENU
  ASSERT_TRUE(s.wait_for_text(2, "PLOTTER SELECT MENU")) << s.dump();
  s.type("0");  // the port list
  ASSERT_TRUE(s.wait_for_text(3, "CURRENT COMM PORT:")) << s.dump();
  s.type("2");
  ASSERT_TRUE(message_is("COMM PORT 2 SELECTED"));
  s.type("R");
  ASSERT_TRUE(s.wait_for_text(2, "PLOTTER SUPPORT MENU")) << s.dump();
  s.type("R");  // back to QUILLET, which merges the record it is handed
  ASSERT_TRUE(main_menu_shown()) << s.dump();
  // A fresh record holds port 1, so '2' here came back through the chain and was saved on return.
  // The second read, after exit, shows that leaving doesn't put the old port back.
  EXPECT_EQ(read(dir_.path() / "CONTROL.REC")[30], '2');
  s.type("8");
  ends_cleanly();
  EXPECT_EQ(read(dir_.path() / "CONTROL.REC")[30], '2');
}

}  // namespace
}  // namespace quillet::e2e
