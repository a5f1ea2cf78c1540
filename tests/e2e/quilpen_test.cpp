// The built quilpen in a real terminal: started without and with a control record, the support
// menu, the select menu and its port list by keys and clicks, the chain back to a stand-in menu
// program, the failed chain, the program-disk prompt, and the terminal given back every way out.
#include <gtest/gtest.h>
#include <signal.h>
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

const std::string block = "\u2588";
const std::string support_prompt =
    "SELECT ONLY ONE OF THE ABOVE OPTIONS. R(eturn) TO THE MAIN MENU";

// A control record: HOUSE on drive B:, no plotter chosen, white on blue, port 1.
std::string record(const std::string& drives = "B:B:", char chosen = ' ', char model = '0') {
  return std::string("HOUSE   0199SYSTEMS 3 ") + drives + chosen + model + "1Z1";
}

bool line_modes_on(const termios& t) {
  return (t.c_lflag & ECHO) && (t.c_lflag & ICANON) && (t.c_lflag & ISIG);
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Quilpen : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "A");
    fs::create_directories(dir_.path() / "B");
  }

  // A stand-in menu program in the default drive that keeps the common storage it receives.
  void install_stand_in() {
    const fs::path p = dir_.path() / "QUILLET";
    std::ofstream(p) << "#!/bin/sh\nprintf '%s' \"$QUILLET_COMMON\" > RECEIVED.HEX\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  // A copy of quilpen in a directory of its own, so no built quillet lies beside it.
  fs::path lone_copy() {
    const fs::path bin = dir_.path() / "lone";
    fs::create_directories(bin);
    fs::copy_file(built_program("quilpen"), bin / "quilpen", fs::copy_options::overwrite_existing);
    return bin / "quilpen";
  }

  // Starts quilpen with `common` (none when empty) and, with a record, waits for the menu.
  void start(const std::string& common, const fs::path& program = built_program("quilpen")) {
    SessionOptions o;
    o.working_dir = dir_.path();
    o.env["QUILLET_DRIVE_A"] = (dir_.path() / "A").string();
    o.env["QUILLET_DRIVE_B"] = (dir_.path() / "B").string();
    if (!common.empty()) o.env["QUILLET_COMMON"] = platform::encode_common_storage(common);
    s_ = std::make_unique<PtySession>(program, o);
    if (common.empty()) return;
    ASSERT_TRUE(support_menu_shown()) << s_->dump();
  }
  bool support_menu_shown() {
    return s_->wait_until([&] {
      return s_->text_at(2, 30, 20) == "PLOTTER SUPPORT MENU" &&
             s_->text_at(22, 3, static_cast<int>(support_prompt.size())) == support_prompt &&
             s_->text_at(24, 3, 10) == "MESSAGE = " && !s_->cursor_visible();
    });
  }
  bool select_menu_shown() {
    return s_->wait_until([&] {
      return s_->text_at(2, 30, 19) == "PLOTTER SELECT MENU" &&
             s_->text_at(16, 10, 23) == block + " 5 SWEET-P SIX SHOOTER";
    });
  }
  // Waits for the end; true when it ended with `code` and left the terminal's modes restored.
  ::testing::AssertionResult ended_with(int code) {
    const auto status = s_->wait_exit();
    if (!status) return ::testing::AssertionFailure() << "still running\n" << s_->dump();
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != code) {
      return ::testing::AssertionFailure() << "status " << *status << "\n" << s_->dump();
    }
    if (!line_modes_on(s_->modes())) return ::testing::AssertionFailure() << "modes left raw";
    return ::testing::AssertionSuccess();
  }
  std::string received() const {
    return platform::decode_common_storage(read_all(dir_.path() / "RECEIVED.HEX"));
  }

  platform::TempDir dir_;
  std::unique_ptr<PtySession> s_;
};

TEST_F(Quilpen, WithoutAControlRecordTheTerminalIsLeftAlone) {
  start("");
  const auto status = s_->wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  const std::string& out = s_->output();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;  // no alternate screen, no clear
  EXPECT_NE(out.find("QUILPEN is started from QUILLET's PLOTTER SUPPORT MENU option"),
            std::string::npos)
      << out;
  EXPECT_TRUE(line_modes_on(s_->modes()));
}

TEST_F(Quilpen, SupportMenuAndAnInvalidKey) {
  start(record());
  PtySession& s = *s_;
  EXPECT_EQ(s.text_at(1, 36, 7), "QUILLET");
  EXPECT_EQ(s.text_at(6, 10, 18), block + " 1 PLOT A DRAWING");
  EXPECT_EQ(s.text_at(8, 10, 31), block + " 2 SPECIFY PLOTTER / COMM PORT");
  EXPECT_EQ(s.row_utf8(20), std::string(80, '_'));
  EXPECT_EQ(s.text_at(24, 3, 10), "MESSAGE = ");
  // White on blue right across the terminal, not only behind printed cells.
  for (const auto& [row, col] : {std::pair{10, 40}, std::pair{25, 80}, std::pair{1, 1}}) {
    EXPECT_EQ(s.cell(row, col).bg, 1) << row << "," << col;
    EXPECT_EQ(s.cell(row, col).fg, 7) << row << "," << col;
  }
  EXPECT_FALSE(s.cursor_visible());
  s.type("3");
  ASSERT_TRUE(s.wait_for_text_at(24, 13, "ERROR - INVALID OPTION SELECTED, TRY AGAIN")) << s.dump();
  EXPECT_TRUE(s.cell(24, 13).blink);
  EXPECT_EQ(s.text_at(6, 10, 18), block + " 1 PLOT A DRAWING");
  EXPECT_EQ(s.text_at(8, 10, 31), block + " 2 SPECIFY PLOTTER / COMM PORT");
  s.send_signal(SIGTERM);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  EXPECT_TRUE(line_modes_on(s.modes()));
}

TEST_F(Quilpen, SelectMenuByKeysAndClicksThenTheChainBack) {
  install_stand_in();
  start(record());
  PtySession& s = *s_;
  s.type("2");
  ASSERT_TRUE(select_menu_shown()) << s.dump();
  EXPECT_EQ(s.text_at(3, 27, 18), "CURRENT PLOTTER:  ");
  // By keys: the DMP-40, then port 2 through the port list.
  s.type("3");
  ASSERT_TRUE(s.wait_for_text_at(3, 27, "CURRENT PLOTTER:  DMP-40")) << s.dump();
  ASSERT_TRUE(s.wait_for_text_at(24, 13, "PLOTTER SELECTION UPDATED")) << s.dump();
  s.type("0");
  ASSERT_TRUE(s.wait_for_text_at(3, 27, "  CURRENT COMM PORT:  1")) << s.dump();
  ASSERT_TRUE(s.wait_for_text_at(8, 10, block + " 1 COMM PORT 1")) << s.dump();
  s.type("2");
  ASSERT_TRUE(s.wait_for_text_at(24, 13, "COMM PORT 2 SELECTED")) << s.dump();
  ASSERT_TRUE(s.wait_for_text_at(3, 27, "CURRENT PLOTTER:  DMP-40")) << s.dump();
  // By clicks: the Roland, the port list, port 1, then R on the prompt row.
  s.click(14, 30);
  ASSERT_TRUE(s.wait_for_text_at(3, 27, "CURRENT PLOTTER:  ROLAND DG")) << s.dump();
  s.click(6, 12);
  ASSERT_TRUE(s.wait_for_text_at(3, 27, "  CURRENT COMM PORT:  2")) << s.dump();
  s.click(8, 12);
  ASSERT_TRUE(s.wait_for_text_at(24, 13, "COMM PORT 1 SELECTED")) << s.dump();
  // The port list brought the Roland back as the HP 7475A it is driven as.
  ASSERT_TRUE(s.wait_for_text_at(3, 27, "CURRENT PLOTTER:  HP 7475A")) << s.dump();
  s.click(14, 30);
  ASSERT_TRUE(s.wait_for_text_at(3, 27, "CURRENT PLOTTER:  ROLAND DG")) << s.dump();
  s.click(22, 40);
  ASSERT_TRUE(support_menu_shown()) << s.dump();
  s.type("R");
  EXPECT_TRUE(ended_with(0));
  // 27 the Roland as chosen, 28 the HP 7475A it is driven as, 31 port 1; the rest as received.
  EXPECT_EQ(received(), std::string("HOUSE   0199SYSTEMS 3 B:B:") + "42" + "1Z1");
}

TEST_F(Quilpen, FailedChainShowsItsSteadyMessage) {
  start(record(), lone_copy());
  PtySession& s = *s_;
  s.type("r");
  ASSERT_TRUE(s.wait_for_text_at(24, 13, "BE SURE DISK #1 IS IN THE DEFAULT DRIVE AND TRY AGAIN."))
      << s.dump();
  EXPECT_FALSE(s.cell(24, 13).blink);
  ASSERT_TRUE(support_menu_shown()) << s.dump();
  // The terminal was taken back: keys still work.
  s.type("9");
  ASSERT_TRUE(s.wait_for_text_at(24, 13, "ERROR - INVALID OPTION SELECTED")) << s.dump();
  s.send_signal(SIGHUP);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(line_modes_on(s.modes()));
}

TEST_F(Quilpen, BothDrivesAAskForTheProgramDisk) {
  install_stand_in();
  start(record("A:A:"));
  PtySession& s = *s_;
  s.type("R");
  ASSERT_TRUE(s.wait_for_text_at(24, 13, block + " INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE"))
      << s.dump();
  s.press(Key::escape);
  ASSERT_TRUE(support_menu_shown()) << s.dump();
  ASSERT_TRUE(s.wait_until([&] { return s.text_at(24, 13, 10) == std::string(10, ' '); }))
      << s.dump();
  EXPECT_FALSE(fs::exists(dir_.path() / "RECEIVED.HEX"));
  s.type("R");
  ASSERT_TRUE(s.wait_for_text_at(24, 13, block + " INSERT QUILLET DISK #1")) << s.dump();
  s.type("x");
  EXPECT_TRUE(ended_with(0));
  EXPECT_EQ(received(), record("A:A:"));
}

TEST_F(Quilpen, OptionOneWithoutAPlotter) {
  start(record());
  PtySession& s = *s_;
  s.type("1");
  ASSERT_TRUE(select_menu_shown()) << s.dump();
  ASSERT_TRUE(
      s.wait_for_text_at(24, 13, "DRAWING CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN SELECTED."))
      << s.dump();
  EXPECT_FALSE(s.cell(24, 13).blink);
  s.type("R");
  ASSERT_TRUE(support_menu_shown()) << s.dump();
  s.type_char(U'\x03');  // Ctrl-C
  const auto status = s.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
  EXPECT_TRUE(line_modes_on(s.modes()));
}

}  // namespace
}  // namespace quillet::e2e
