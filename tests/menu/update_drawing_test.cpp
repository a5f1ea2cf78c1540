// UPDATE  DRAWING and UPDATE TEMPLATE: the prompts, the names and drives they set, the
// confirmation and its Esc.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "platform/keys.h"

namespace quillet::menu::testing {
namespace {

namespace key = platform::key;

// Scripts key presses into the menu and checks what the operator sees and what the next program
// receives. A test alternates keys with screen checks in once_waiting and finishes with run(),
// whose result tells whether the menu still waits or has ended. The control record seeded in SetUp
// supplies the names and drives that a bare Enter keeps, and the two files on drive B feed the
// listing. Confirmed answers are followed through to the chained program's name, its common
// storage and the saved control record.
class UpdateDrawing : public MenuFixture {
 protected:
  void SetUp() override {
    // No drives are passed, and the expectations below show both names on B:. TUTORIAL has no file
    // there, so a current drawing need not exist on its drive.
    write_control_file(control_record("TUTORIAL", "SYSTEMS", "3 "));
    fake.write_file("B/HOUSE.P01", std::string(255, ' '));
    fake.write_file("B/SYSTEMS.DGM", std::string(255, ' '));
  }
};

TEST_F(UpdateDrawing, TheDrawingPromptListsDrawingsAndTemplatesAndAsksForTheName) {
  input.key("2");
  EXPECT_EQ(run(), "waiting");
  EXPECT_TRUE(matches_golden(screen, "update_drawing", "UPDATE  DRAWING waiting for the name"))
      << dump();
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_row(), 22);
  EXPECT_EQ(screen.cursor_col(), 32);
  // The seeded TUTORIAL is gone from the current name at this point, yet a bare Enter brings it
  // back, as the first case of the next test shows.
  EXPECT_EQ(program->drawing_name(), "") << "emptied while the prompt is open";
}

TEST_F(UpdateDrawing, TypedNamesAndDrivesBecomeCurrentAndReachTheEditor) {
  const struct {
    const char* what;
    // The first Enter closes the drawing prompt and the second the template prompt. A typed drive
    // and a typed name act separately: "A:" alone changes B:TUTORIAL to A:TUTORIAL, and a
    // lower-case "a:" is kept as typed.
    std::initializer_list<platform::KeyText> keys;  // after "2"
    const char* row4;
    std::string record;
  } cases[] = {
      {"Enter at both prompts",
       {key::enter, key::enter},
       "DRAWING = B:TUTORIAL  TEMPLATE = B:SYSTEMS ",
       control_record("TUTORIAL", "SYSTEMS", "3 ")},
      {"A:HOUSE and Enter",
       {"A", ":", "H", "O", "U", "S", "E", key::enter, key::enter},
       "DRAWING = A:HOUSE     TEMPLATE = B:SYSTEMS ",
       control_record("HOUSE", "SYSTEMS", "3 ", "A:")},
      {"A: alone keeps the name",
       {"A", ":", key::enter, key::enter},
       "DRAWING = A:TUTORIAL  TEMPLATE = B:SYSTEMS ",
       control_record("TUTORIAL", "SYSTEMS", "3 ", "A:")},
      {"a template on drive A",
       {key::enter, "a", ":", "M", "E", "N", "U", key::enter},
       "DRAWING = B:TUTORIAL  TEMPLATE = a:MENU    ",
       control_record("TUTORIAL", "MENU", "3 ", "B:", "a:")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case saved its own answers, so the control record is seeded afresh and the
    // chain log emptied; otherwise a case would start from the last one's names and count its
    // chains too.
    SetUp();
    fake.chainer = platform::FakeChainer{};
    input.key("2").keys(c.keys);
    once_waiting([&] {
      EXPECT_EQ(text(4, 18, 43), c.row4) << dump();
      EXPECT_EQ(text(22, 3, 50), "\u2588 PRESS Esc TO CANCEL OR ANY OTHER KEY TO CONTINUE");
    });
    input.key("x");
    EXPECT_EQ(run(), "ended");
    ASSERT_EQ(fake.chainer.chains().size(), 1u);
    EXPECT_EQ(fake.chainer.last()->name, "ROVEVAV");
    EXPECT_EQ(fake.chainer.last()->common, c.record);
    EXPECT_EQ(saved_record(), c.record);
  }
}

TEST_F(UpdateDrawing, EscAtTheConfirmationKeepsTheTypedNamesForTheNextTime) {
  input.keys({"2", "G", "A", "R", "D", "E", "N", key::enter, "T", "2", key::enter, key::esc});
  once_waiting([&] {
    EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
    EXPECT_EQ(fake.chainer.attempts(), 0);
    EXPECT_EQ(row(6).substr(0, 9), "         ") << "the listing was blanked";
  });
  input.key("2");
  once_waiting([&] { EXPECT_EQ(text(4, 25, 29), "CURRENT  DRAWING = B:GARDEN  "); });
  input.keys({key::enter});
  once_waiting([&] { EXPECT_EQ(text(4, 25, 29), "CURRENT TEMPLATE = B:T2      "); });
  // The first Enter keeps T2 at the template prompt, the second answers the confirmation that Esc
  // had refused before.
  input.keys({key::enter, key::enter});
  EXPECT_EQ(run(), "ended");
  EXPECT_EQ(fake.chainer.last()->common, control_record("GARDEN", "T2", "3 "));
}

TEST_F(UpdateDrawing, OptionFourAsksForTheTemplateAloneAndShowsItBehindItsLabel) {
  input.key("4");
  once_waiting([&] {
    EXPECT_EQ(text(2, 32, 15), "UPDATE TEMPLATE");
    EXPECT_EQ(text(4, 25, 29), "CURRENT TEMPLATE = B:SYSTEMS ");
    EXPECT_EQ(text(6, 1, 11), "SYSTEMS.DGM") << "templates only";
    EXPECT_EQ(screen.cursor_col(), 38);
  });
  input.keys({"N", "E", "W", key::enter});
  // NEW is shorter than SYSTEMS, so the 12 blanks after it prove that no letters of the old name
  // stay behind on the row.
  once_waiting(
      [&] { EXPECT_EQ(text(4, 25, 36), "CURRENT TEMPLATE = B:NEW" + std::string(12, ' ')); });
  input.key(key::enter);
  EXPECT_EQ(run(), "ended");
  EXPECT_EQ(fake.chainer.last()->name, "CREATE");
  EXPECT_EQ(fake.chainer.last()->common, control_record("TUTORIAL", "NEW", "3 "));
}

TEST_F(UpdateDrawing, BothDrivesOnAOfferTheDirectoryAndTheConfirmationRemovesTheOffer) {
  write_control_file(control_record("TUTORIAL", "SYSTEMS", "3 ", "A:", "A:"));
  input.key("2");
  once_waiting([&] {
    EXPECT_EQ(text(8, 9, 64),
              "\u2588 PRESS F2 - FUNCTION KEY TWO FOR A DIRECTORY OF YOUR DATA DRIVE");
  });
  input.keys({key::enter, key::enter});
  // The offer is 64 columns wide; 70 are compared so that a leftover at its right end would show
  // as well.
  once_waiting([&] { EXPECT_EQ(text(8, 9, 70), std::string(70, ' ')); });
  input.key(key::esc);
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(fake.chainer.attempts(), 0);
}

TEST_F(UpdateDrawing, ADriveTypedOrHandedOverThatCannotBeListedNeverEndsTheProgram) {
  // "1:" is no drive letter: its listing finds no drive and ends quietly next time.
  input.keys({"2", "1", ":", "X", key::enter, key::enter, key::esc, "2"});
  once_waiting([&] {
    EXPECT_EQ(text(4, 25, 29), "CURRENT  DRAWING = 1:X       ");
    // No drawings: the templates of drive B come first.
    EXPECT_EQ(text(6, 1, 16), "SYSTEMS.DGM     ");
  });
  // Any other failure of a listing ends it as quietly.
  input.keys({key::enter, key::enter, key::esc});
  // The fault is armed at this point of the key script, so it strikes the listing that option 4
  // makes and not the earlier ones.
  input.then([&] {
    fake.faults.fail(platform::Operation::list, 1, platform::FailureKind::bad_file_name);
  });
  input.key("4");
  once_waiting([&] {
    EXPECT_EQ(text(2, 32, 15), "UPDATE TEMPLATE");
    EXPECT_EQ(message(), "");
  });
  input.keys({key::enter, key::esc, "8"});
  EXPECT_EQ(run(), "ended");
  // The drawing name fills the first eight characters of the record and its drive stands at offset
  // 22, so even a drive that cannot be listed is saved as typed.
  EXPECT_EQ(saved_record().substr(0, 8), "X       ");
  EXPECT_EQ(saved_record().substr(22, 2), "1:");
}

}  // namespace
}  // namespace quillet::menu::testing
