// MAIN MENU: its keys and touches, F1, the test drawing name, and the chains it starts.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "platform/keys.h"

namespace quillet::menu::testing {
namespace {

using platform::FailureKind;
using platform::Operation;
namespace key = platform::key;

// 48 characters with the three trailing blanks. The message area checked runs from column 13 to
// 79, 67 columns, so 19 more blanks complete the comparison.
constexpr const char* invalid = "***ERROR - INVALID OPTION SELECTED, TRY AGAIN   ";

class MainMenu : public MenuFixture {};

TEST_F(MainMenu, WhatIsNoOptionShowsTheErrorAndChangesNothing) {
  const struct {
    const char* what;
    platform::KeyText key;  // empty: the touch
    int row = 0, col = 0;
  } cases[] = {
      {"9", "9"},
      {"0", "0"},
      {"a letter", "x"},
      {"Down", key::down},
      {"F2", key::f2},
      {"Esc", key::esc},
      {"Enter", key::enter},
      {"touch row 5", "", 5, 10},
      {"touch row 22", "", 22, 40},
      {"touch row 19", "", 19, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is written afresh for each case, and run() merges with it at start-up. It is
    // already in its final form, so that merge must leave it the same and any difference would
    // come from the refused key or touch.
    write_control_file(control_record("HOUSE", "SYSTEMS", "3 "));
    const std::string before = saved_record();
    // An empty key text marks a case that is played as a touch.
    if (c.key.empty()) {
      input.touch(c.row, c.col);
    } else {
      input.key(c.key);
    }
    EXPECT_EQ(run(), "waiting");
    EXPECT_EQ(text(24, 13, 67), std::string(invalid) + std::string(67 - 48, ' ')) << dump();
    EXPECT_TRUE(message_blinks());
    EXPECT_EQ(text(4, 10, 20), "\u2588 1 INFORMATION MENU") << "the menu is drawn again";
    EXPECT_EQ(text(22, 3, 31), "SELECT ONE OF THE ABOVE OPTIONS");
    EXPECT_EQ(saved_record(), before);
    EXPECT_EQ(program->printer_number, 3);
    EXPECT_EQ(fake.chainer.attempts(), 0);
  }
}

TEST_F(MainMenu, ATouchChoosesTheOptionOfItsRowUnlessAKeyCameInTheSamePoll) {
  // A key and a touch in the same poll: the touch answers "0", whatever row it is on.
  input.key("3").touch(16, 70);
  // Had the 3 been taken, the printer menu would be up, since no printer is on file here.
  once_waiting([&] {
    EXPECT_EQ(message(), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
    EXPECT_EQ(fake.chainer.attempts(), 0);
  });
  // Alone in its poll, the same touch counts. Option 1 stands on row 4 and option 7 on row 16.
  input.touch(16, 70);  // option 7
  EXPECT_EQ(run(), "ended");
  ASSERT_EQ(fake.chainer.chains().size(), 1u);
  EXPECT_EQ(fake.chainer.last()->name, "QUILPEN");
}

TEST_F(MainMenu, F1TogglesTheColoursOnAClearedScreenAndTheFlagTheNextSaveWrites) {
  input.key(key::f1);
  once_waiting([&] {
    // Both the working number and the record's flag change at once; the disk gets the flag with
    // the next save.
    EXPECT_EQ(program->colour_number, 1);
    EXPECT_EQ(program->record.values().colour_flag, "1");
    // These two cells lie away from the title and the options, so their blue background shows that
    // the whole screen was cleared in the new colours and not just written over.
    EXPECT_EQ(screen.cell(12, 1).bg, 1) << "cleared in white on blue";
    EXPECT_EQ(screen.cell(25, 80).bg, 1);
    EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
  });
  input.key(key::f1);
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(program->colour_number, 0);
  // With no control file the flag starts as a NUL; switching there and back leaves the digit "0".
  EXPECT_EQ(program->record.values().colour_flag, "0");
  EXPECT_EQ(screen.cell(12, 1).bg, 0);
  EXPECT_EQ(message(), "");
}

TEST_F(MainMenu, TheTestDrawingNameShowsTheFreeMemoryFigure) {
  // The name counts in all capitals or all small letters, but not in mixed case. The figure
  // follows one blank, and the rest of the 11 columns is blank: 12345678901 would fill them all,
  // so 999999999 is shown.
  const struct {
    const char* name;
    std::int64_t free;
    const char* shown;  // columns 70-80
  } cases[] = {
      {"TESTZED", 654321, " 654321    "},
      {"testzed", 1234, " 1234      "},
      {"TestZed", 654321, "           "},
      {"TESTZED", 12345678901, " 999999999 "},  // capped so it fits the row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The program asks for the figure through a callback that reads this member, so it has to be
    // set before run().
    free_memory = c.free;
    // The name arrives in the record handed over, not from a control file.
    EXPECT_EQ(run(control_record(c.name, "SYSTEMS")), "waiting");
    EXPECT_EQ(text(25, 70, 11), c.shown);
    EXPECT_EQ(text(25, 17, 11), "Version 1.4");
  }
}

TEST_F(MainMenu, EachChainingOptionSavesAndHandsOverTheRecord) {
  const struct {
    const char* what;
    std::initializer_list<platform::KeyText> keys;
    const char* target;
  } cases[] = {
      {"2 with Enter at both prompts", {"2", key::enter, key::enter, "x"}, "ROVEVAV"},
      {"3 with a printer chosen", {"3"}, "PRINT"},
      {"4 with Enter", {"4", key::enter, "x"}, "CREATE"},
      {"7", {"7"}, "QUILPEN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new chainer for each case lets the check below expect exactly one chain.
    fake.chainer = platform::FakeChainer{};
    // Each field holds a value of its own, so a field lost or moved on the way to the next program
    // shows in the comparison. With one drive on B: the program disk is not asked for.
    write_control_file(control_record("HOUSE", "SYSTEMS", "3 ", "B:", "A:", "21", "1", "R", "2"));
    input.keys(c.keys);
    EXPECT_EQ(run(), "ended") << dump();
    ASSERT_EQ(fake.chainer.chains().size(), 1u);
    EXPECT_EQ(fake.chainer.last()->name, c.target);
    EXPECT_EQ(fake.chainer.last()->common,
              control_record("HOUSE", "SYSTEMS", "3 ", "B:", "A:", "21", "1", "R", "2"));
    EXPECT_EQ(message(), "PROGRAM LOADING");
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_col(), 1);
  }
}

TEST_F(MainMenu, OptionThreeWithoutAPrinterAsksForOneFirst) {
  // No control file exists, so the defaults apply and no printer is set. The 3 opens the printer
  // menu, the 2 chooses there, and the chain follows without a second 3.
  input.keys({"3", "2"});
  EXPECT_EQ(run(), "ended");
  ASSERT_EQ(fake.chainer.chains().size(), 1u);
  EXPECT_EQ(fake.chainer.last()->name, "PRINT");
  // The printer field is two characters wide and follows the name (8), "0199" (4) and the template
  // name (8), hence position 20.
  EXPECT_EQ(fake.chainer.last()->common.substr(20, 2), "2 ");
  EXPECT_EQ(saved_record().substr(20, 2), "2 ");

  fake.chainer = platform::FakeChainer{};
  fake.faults.clear();
  // The first half saved printer 2, so the record is put back to none; "0 " counts as no printer,
  // as the NULs of the defaults do. R at the printer menu then gives up the chain.
  write_control_file(control_record("HOUSE", "SYSTEMS", "0 "));
  input.keys({"3", "R"});
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(fake.chainer.attempts(), 0);
  EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
}

TEST_F(MainMenu, BothDrivesOnAAskForTheProgramDiskAndEscStartsNothing) {
  // The small "a:" counts as drive A too.
  write_control_file(control_record("HOUSE", "SYSTEMS", "3 ", "a:", "A:"));
  input.key("7");
  once_waiting([&] {
    EXPECT_EQ(text(24, 13, 63),
              "\u2588 INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND PRESS ANY KEY");
  });
  input.key(key::esc);
  once_waiting([&] { EXPECT_EQ(text(2, 35, 9), "MAIN MENU"); });
  input.key("7").wait_seconds(0);  // the touch comes once the prompt waits
  input.touch(24, 19);
  EXPECT_EQ(run(), "ended");
  ASSERT_EQ(fake.chainer.chains().size(), 1u);
  // The count runs from the start of the test, so one attempt also proves that the Esc above made
  // none.
  EXPECT_EQ(fake.chainer.attempts(), 1);

  // One drive on B: asks nothing.
  fake.chainer = platform::FakeChainer{};
  write_control_file(control_record("HOUSE", "SYSTEMS", "3 ", "A:", "B:"));
  input.key("7");
  EXPECT_EQ(run(), "ended");
  EXPECT_EQ(fake.chainer.attempts(), 1);
}

TEST_F(MainMenu, AChainThatFailsSaysSoSteadyOnAClearedScreenAndTheRecordStaysSaved) {
  for (FailureKind kind :
       {FailureKind::file_not_found, FailureKind::not_ready, FailureKind::media_error}) {
    SCOPED_TRACE(platform::to_string(kind));
    write_control_file(control_record("HOUSE", "SYSTEMS", "3 "));
    fake.chainer.fail_next_chain(kind);
    // F1 changes the colour flag, which gives the save before the chain something to show:
    // position 28 turns from NUL to '1' although the chain fails.
    input.keys({key::f1, "7"});
    EXPECT_EQ(run(), "waiting");
    EXPECT_EQ(message(), "INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND TRY AGAIN");
    EXPECT_FALSE(message_blinks());
    EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
    EXPECT_EQ(text(25, 17, 11), "Version 1.4");
    EXPECT_EQ(saved_record()[28], '1') << "saved before the chain";
  }
  // Any other failure of the chain ends the program with it.
  fake.chainer.fail_next_chain(FailureKind::device_fault);
  // A device fault is taken by none of the failure rules, so it leaves the program and run() keeps
  // it in unhandled.
  input.key("7");
  EXPECT_EQ(run(), "failed");
  ASSERT_TRUE(unhandled);
  EXPECT_EQ(unhandled->kind, FailureKind::device_fault);
}

TEST_F(MainMenu, OptionSixAndTheHeldChoiceSharedWithTheInformationMenu) {
  // The title is compared with the blanks around it, so that remains of a longer title on this row
  // would be noticed.
  const auto conversion_menu_shown = [&] {
    EXPECT_EQ(text(2, 24, 36), "      FILE CONVERSION MENU          ");
  };
  // At the start no kind is held: a touch off the options is refused.
  input.key("6");
  once_waiting(conversion_menu_shown);
  input.touch(16, 40);
  once_waiting([&] { EXPECT_EQ(message(), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN"); });
  // Kind 1 as far as the confirmation; Esc there gives the main menu.
  input.key("1").key(platform::key::enter).type("NEW").key(platform::key::enter);
  // Leaving at the confirmation is enough for the kind to stay held; no drawing has to be
  // converted.
  input.key(platform::key::esc);
  once_waiting([&] { EXPECT_EQ(text(2, 35, 9), "MAIN MENU"); });
  // The same touch now repeats kind 1.
  // (A wait between: a touch in the same poll as the key would be the main menu's.)
  input.key("6").wait_seconds(0).touch(16, 40);
  once_waiting([&] { EXPECT_EQ(text(2, 24, 30), "CONVERT MEDIUM DRAWING TO HIGH"); });
  input.key(platform::key::enter).type("NEW2").key(platform::key::enter);
  input.key(platform::key::esc);
  // Right after the INFORMATION MENU it is refused again.
  input.key("1").key("R").key("6").wait_seconds(0).touch(16, 40);
  once_waiting([&] {
    conversion_menu_shown();
    EXPECT_EQ(message(), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
  });
  input.key("R");
  once_waiting([&] { EXPECT_EQ(text(2, 35, 9), "MAIN MENU"); });
  // A normal end shows that none of the refused touches left the program stuck in a menu.
  input.key("8");
  EXPECT_EQ(run(), "ended") << dump();
}

}  // namespace
}  // namespace quillet::menu::testing
