// Start-up of the menu program: the merge with CONTROL.REC, the first MAIN MENU, the disk
// failures of the control record, and option 8.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "platform/keys.h"

namespace quillet::menu::testing {
namespace {

using platform::FailureKind;
using platform::Operation;
namespace key = platform::key;

class StartUp : public MenuFixture {};

TEST_F(StartUp, FirstStartInAnEmptyDriveWritesTheDefaultsAndShowsTheMainMenuOnAClearedScreen) {
  // The screen starts full of x in odd colours, so a cell that start-up does not clear would show
  // in the golden picture.
  screen.set_colours(4, 6);
  for (int r = 1; r <= 25; ++r) {
    screen.locate(r, 1);
    screen.print(std::string(80, 'x'));
  }
  // The whole screen is compared, so the clock is set to a fixed time first.
  fake.clock.set({1986, 7, 4, 13, 7, 0});
  EXPECT_EQ(run(), "waiting");
  // 31 characters: name, "0199" and template name (20), two NULs for the printer, both drives,
  // four NULs for plotter (2), colour and reserved, and the port. The NULs are built by count
  // because a literal would end at the first one.
  const std::string defaults = std::string("TUTORIAL0199SYSTEMS ") + std::string(2, '\0') +
                               "B:B:" + std::string(4, '\0') + "1";
  EXPECT_EQ(saved_record(), defaults);
  // The file holds a whole 128-byte record, though only the first 31 positions carry fields.
  EXPECT_EQ(fake.read_file("CONTROL.REC")->size(), 128u);
  EXPECT_EQ(program->record.common_storage(), defaults);
  EXPECT_EQ(program->printer_number, 0);
  EXPECT_EQ(program->colour_number, 0);
  EXPECT_TRUE(matches_golden(screen, "main_menu", "MAIN MENU at the first start, white on black"))
      << dump();
  EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(StartUp, ARecordChainedBackIsStoredAndTheColoursFollowItsFlag) {
  write_control_file(control_record("TUTORIAL", "SYSTEMS", "4 ", "B:", "B:", "21", "0", "R"));
  // Name, drawing drive, plotter, colour, reserved and port all differ from the file, so the saved
  // record shows for each which side won.
  const std::string from_plotter =
      control_record("GARDEN", "SYSTEMS", "4 ", "A:", "B:", "32", "1", "x", "2");
  EXPECT_EQ(run(from_plotter), "waiting");
  // The reserved position comes from the file, everything else from the record handed over.
  EXPECT_EQ(saved_record(),
            control_record("GARDEN", "SYSTEMS", "4 ", "A:", "B:", "32", "1", "R", "2"));
  EXPECT_EQ(program->printer_number, 4);
  EXPECT_EQ(screen.cell(2, 35).bg, 1) << "white on blue";
  EXPECT_EQ(screen.cell(2, 35).fg, 7);
}

TEST_F(StartUp, ADiskFailureWithTheControlRecordIsShownOnTheFirstMainMenu) {
  const struct {
    const char* what;
    Operation op;
    FailureKind kind;
    const char* message;
  } cases[] = {
      {"disk full", Operation::write, FailureKind::disk_full,
       "DISK IN DEFAULT DRIVE FULL, CONTROL RECORD CAN NOT BE WRITTEN"},
      {"write-protected", Operation::write, FailureKind::write_protected,
       "DISK IN DEFAULT DRIVE IS WRITE PROTECTED"},
      {"not ready", Operation::open, FailureKind::not_ready, "DISK NOT READY, CORRECT THEN RETRY"},
      {"unreadable", Operation::read, FailureKind::media_error,
       "DISK NOT READY, CORRECT THEN RETRY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The faults of the case before are cleared first, so that writing the file and starting up
    // meet only this case's fault.
    fake.faults.clear();
    write_control_file(control_record("HOUSE", "SYSTEMS", "3 ", "B:", "B:", "", "1"));
    fake.faults.fail(c.op, 1, c.kind, "CONTROL");
    EXPECT_EQ(run(), "waiting");
    EXPECT_EQ(message(), c.message) << dump();
    EXPECT_TRUE(message_blinks());
    EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
    // The printer and the colours are taken from the working values as they stand.
    if (c.op == Operation::write) {
      // A failed write comes after the file was read and merged, so the printer, colour and name
      // from the file are already in use. After a failed open or read no such values can be
      // expected.
      EXPECT_EQ(program->printer_number, 3);
      EXPECT_EQ(screen.cell(10, 10).bg, 1);
      EXPECT_EQ(program->record.common_storage().substr(0, 8), "HOUSE   ");
    }
    EXPECT_EQ(saved_record(), control_record("HOUSE", "SYSTEMS", "3 ", "B:", "B:", "", "1"))
        << "the old file stands";
  }
}

TEST_F(StartUp, OptionEightWritesOnlyWhenSomethingChanged) {
  write_control_file(control_record("HOUSE", "SYSTEMS", "3 ", "B:", "B:", "", "0"));
  input.key("8");
  EXPECT_EQ(run(), "ended");
  const int writes_after_merge_and_exit = fake.faults.seen(Operation::write);
  EXPECT_EQ(writes_after_merge_and_exit, 1) << "the merge writes, the exit does not";
  EXPECT_EQ(row(2), std::string(80, ' ')) << "the screen is cleared";

  // The count goes on across runs of the same fake: the merge of this run writes once and the exit
  // once more because F1 changed the flag, 1 + 2 = 3 in all.
  input.keys({key::f1, "8"});
  EXPECT_EQ(run(), "ended");
  EXPECT_EQ(fake.faults.seen(Operation::write), writes_after_merge_and_exit + 2);
  EXPECT_EQ(saved_record()[28], '1') << "F1 changed the colour flag the exit saves";
}

TEST_F(StartUp, AnUnwritableDefaultDriveNeverTrapsTheUserAndRefusesChains) {
  write_control_file(control_record("HOUSE", "SYSTEMS", "3 "));
  // The last argument makes the fault stay, so the merge at start-up, the save before the chain
  // and the exit save all meet it.
  fake.faults.fail(Operation::write, 1, FailureKind::write_protected, "CONTROL", true);
  // 7 cannot save, so it does not chain; 8 cannot save either and says so; 8 again leaves.
  input.keys({"7"});
  once_waiting([&] {
    EXPECT_EQ(message(), "DISK IN DEFAULT DRIVE IS WRITE PROTECTED");
    // The message may already stand there from start-up; the count of attempts is what shows that
    // 7 did not chain.
    EXPECT_EQ(fake.chainer.attempts(), 0);
  });
  input.keys({"8"});
  once_waiting([&] {
    EXPECT_EQ(message(), "DISK IN DEFAULT DRIVE IS WRITE PROTECTED");
    EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
  });
  // A second 8 straight after the failed one leaves without a successful save; otherwise a
  // protected disk would keep the user in the menu.
  input.key("8");
  EXPECT_EQ(run(), "ended");
  EXPECT_EQ(fake.chainer.attempts(), 0);
}

TEST_F(StartUp, AfterAFailedExitSaveAnotherOptionMakesTheNextEightSaveAgain) {
  // The exit save meets an unreadable disk; 5 and a printer follow; the next 8 saves them.
  input.then([&] { fake.faults.fail(Operation::read, 1, FailureKind::media_error, "CONTROL"); });
  // The fault is planted from the script, after start-up has read the record, so the first read it
  // can meet is that of the exit save. F1 gives that save a change to write.
  input.keys({key::f1, "8"});
  once_waiting([&] { EXPECT_EQ(message(), "DISK NOT READY, CORRECT THEN RETRY"); });
  // Option 5 comes between the two 8s, so the second does not just leave as it would straight
  // after a failure. It saves both the new printer and the colour flag from before.
  input.keys({"5", "6", "8"});
  EXPECT_EQ(run(), "ended");
  EXPECT_EQ(saved_record().substr(20, 2), "6 ");
  EXPECT_EQ(saved_record()[28], '1');
}

}  // namespace
}  // namespace quillet::menu::testing
