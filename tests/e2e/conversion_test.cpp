// The built quillet converting a sample drawing in a real terminal: option 6, the prompts, the
// completion message, R back to the MAIN MENU; the converted drawing then plots with quilplot.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/fake/fake_host.h"
#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

namespace fs = std::filesystem;

// Drives the real program through a pseudo-terminal, from the MAIN MENU through one conversion and
// back, then hands the result to the plotter. Each key is sent only after the screen that expects
// it has appeared, and a failed wait prints the screen. The drives are temporary folders, so the
// sample files stay untouched.
TEST(QuilletConversion, ASampleDrawingToHighResolutionThenPlotted) {
  platform::TempDir dir;
  const fs::path data = fs::path(QUILLET_SOURCE_DIR) / "data";
  fs::create_directories(dir.path() / "A");
  fs::create_directories(dir.path() / "B");
  for (const char* f : {"TUTORIAL.P01", "TUTORIAL.P02", "TUTORIAL.T01", "TUTORIAL.T02"}) {
    fs::copy_file(data / "B" / f, dir.path() / "B" / f);
  }
  fs::copy_file(data / "ITEXT.INT", dir.path() / "ITEXT.INT");

  SessionOptions o;
  o.working_dir = dir.path();
  // The environment must be complete before the session is constructed, since the program starts
  // with these options.
  o.env["QUILLET_DRIVE_A"] = (dir.path() / "A").string();
  o.env["QUILLET_DRIVE_B"] = (dir.path() / "B").string();
  PtySession s(built_program("quillet"), o);
  ASSERT_TRUE(s.wait_for_text_at(2, 35, "MAIN MENU")) << s.dump();

  s.type("6");
  ASSERT_TRUE(s.wait_for_text_at(2, 30, "FILE CONVERSION MENU")) << s.dump();
  // The options follow the title: wait for them too.
  EXPECT_TRUE(s.wait_for_text_at(6, 10, "\u2588 1 MEDIUM RESOLUTION DRAWING TO HIGH RESOLUTION"))
      << s.dump();
  s.type("1");
  ASSERT_TRUE(s.wait_for_text_at(22, 5, "PLEASE ENTER THE DRAWING TO BE CONVERTED")) << s.dump();
  EXPECT_EQ(s.text_at(2, 24, 30), "CONVERT MEDIUM DRAWING TO HIGH");
  s.press(Key::enter);  // the current drawing, TUTORIAL
  ASSERT_TRUE(s.wait_for_text_at(4, 10, "OLD FILE = B:TUTORIAL.P01")) << s.dump();
  ASSERT_TRUE(s.wait_for_text_at(22, 5, "PLEASE ENTER A NAME FOR THE CONVERTED DRAWING"))
      << s.dump();
  s.type("TUTHIGH");
  s.press(Key::enter);
  ASSERT_TRUE(s.wait_for_text_at(4, 44, "NEW FILE = B:TUTHIGH .P01")) << s.dump();
  // The Esc hint on row 22 shows that the confirmation prompt is up; only then is "c" sent to
  // continue.
  ASSERT_TRUE(s.wait_until([&] { return s.row_utf8(22).find("Esc") != std::string::npos; }))
      << s.dump();
  s.type("c");
  ASSERT_TRUE(s.wait_for_text_at(24, 13, "FILE CONVERSION COMPLETE")) << s.dump();
  // Completion is shown steady, whereas the menu's error messages blink.
  EXPECT_FALSE(s.cell(24, 13).blink);
  EXPECT_TRUE(s.wait_for_text_at(2, 30, "FILE CONVERSION MENU")) << s.dump();
  EXPECT_TRUE(fs::exists(dir.path() / "B" / "TUTHIGH.P01"));
  EXPECT_TRUE(fs::exists(dir.path() / "B" / "TUTHIGH.P02"));
  // The sample has two page rows, P01 and P02, so the conversion must stop after the second.
  EXPECT_FALSE(fs::exists(dir.path() / "B" / "TUTHIGH.P03"));

  s.type("R");
  ASSERT_TRUE(s.wait_for_text_at(2, 35, "MAIN MENU")) << s.dump();
  s.type("8");
  const auto status = s.wait_exit();
  // The status is tested before it is dereferenced below, so a program that has not ended fails
  // here with its screen.
  ASSERT_TRUE(status) << s.dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

  // The converted drawing plots.
  const fs::path plot = dir.path() / "tuthigh.plt";
  // The --default folder is the temporary root, where ITEXT.INT was copied at the start.
  const std::string command = "\"" + built_program("quilplot").string() +
                              "\" --drawing TUTHIGH --data \"" + (dir.path() / "B").string() +
                              "\" --default \"" + dir.path().string() + "\" --out \"" +
                              plot.string() + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_GT(fs::file_size(plot), 100u);
}

}  // namespace
}  // namespace quillet::e2e
