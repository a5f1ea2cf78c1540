// PRINTER SPECIFICATION MENU: keys and touches, R back to the printer of the last save.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "platform/keys.h"

namespace quillet::menu::testing {
namespace {

namespace key = platform::key;

class PrinterMenu : public MenuFixture {};

TEST_F(PrinterMenu, ShowsTheNinePrintersAndWaits) {
  write_control_file(control_record("TUTORIAL", "SYSTEMS", "6 "));
  input.key("5");
  EXPECT_EQ(run(), "waiting");
  EXPECT_TRUE(matches_golden(screen, "printer_menu", "PRINTER SPECIFICATION MENU from option 5"))
      << dump();
}

// Printers 1 to 7 stand in the left column on every second row from 6, so row 18 gives (18 - 6) /
// 2 + 1 = 7. Printers 8 and 9 stand on rows 6 and 8 of the right column, which takes touches from
// column 36 on. A touch on no printer keeps the one already set and returns to the MAIN MENU.
TEST_F(PrinterMenu, KeysAndTouchesChooseAPrinter) {
  const struct {
    const char* what;
    const char* printer_before;
    platform::KeyText key;  // empty: the touch
    int row = 0, col = 0;
    std::int16_t chosen;
  } cases[] = {
      {"key 9", "3 ", "9", 0, 0, 9},
      {"key 1", "", "1", 0, 0, 1},
      {"row 6, column 20", "3 ", "", 6, 20, 1},
      {"row 18, column 34", "3 ", "", 18, 34, 7},
      {"row 6, column 50", "3 ", "", 6, 50, 8},
      {"row 8, column 36", "3 ", "", 8, 36, 9},
      {"row 6, column 35 keeps the printer", "3 ", "", 6, 35, 3},
      {"row 12, column 50 keeps the printer", "6 ", "", 12, 50, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_control_file(control_record("TUTORIAL", "SYSTEMS", c.printer_before));
    // Without the wait the touch could fall in the same poll as the 5 and be taken by the MAIN
    // MENU.
    input.key("5").wait_seconds(0);
    if (c.key.empty()) {
      input.touch(c.row, c.col);
    } else {
      input.key(c.key);
    }
    once_waiting([&] {
      EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
      EXPECT_EQ(program->printer_number, c.chosen);
      EXPECT_EQ(program->record.values().printer_model, std::to_string(c.chosen));
    });
    // The choice so far is only in the working values; option 8 saves it, blank-filled to the two
    // characters of its field.
    input.key("8");
    EXPECT_EQ(run(), "ended");
    EXPECT_EQ(saved_record().substr(20, 2), std::to_string(c.chosen) + " ");
  }
}

TEST_F(PrinterMenu, OtherKeysAndATouchWithNoPrinterAreRefused) {
  for (const platform::KeyText& k :
       {platform::KeyText("0"), platform::KeyText("x"), key::f1, key::esc, key::enter}) {
    // No printer is set, so there is none to keep and each of these keys must be refused.
    write_control_file(control_record("TUTORIAL", "SYSTEMS"));
    input.keys({"5", k});
    EXPECT_EQ(run(), "waiting");
    EXPECT_EQ(message(), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
    EXPECT_TRUE(message_blinks());
    EXPECT_EQ(text(2, 27, 26), "PRINTER SPECIFICATION MENU");
    EXPECT_EQ(program->printer_number, 0);
  }
  input.key("5").wait_seconds(0);
  input.touch(14, 60);  // no printer there, none chosen: "0"
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(message(), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
}

TEST_F(PrinterMenu, RGoesBackToThePrinterOfTheLastSave) {
  write_control_file(control_record("TUTORIAL", "SYSTEMS", "2 "));
  input.keys({"5", "4"});
  // Choosing 4 does not save, so the last saved printer is still the 2 that start-up merged. The r
  // below goes back to that one, not to 4.
  once_waiting([&] { EXPECT_EQ(program->printer_number, 4); });
  input.keys({"5", "r"});
  once_waiting([&] {
    EXPECT_EQ(program->printer_number, 2);
    EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
    // Printer 8 stood here; the MAIN MENU is drawn over the old screen, so the column has to be
    // blanked.
    EXPECT_EQ(text(6, 40, 5), "     ") << "the right column was blanked";
  });
  input.key("5").wait_seconds(0);
  input.touch(23, 54);  // R by the pen
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(program->printer_number, 2);
  EXPECT_EQ(program->record.values().printer_model, "2");
}

}  // namespace
}  // namespace quillet::menu::testing
