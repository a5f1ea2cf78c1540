// The FILE CONVERSION MENU on the fake host: its prompts and messages, the page row loop, a
// disk filling part way, a drive not ready at the opening, the held choice, Esc.
#include "menu/conversion/conversion_menu_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "common/failure_rules.h"
#include "common/program.h"
#include "menu/failure_table.h"
#include "menu/menu_traits.h"
#include "platform/fake/fake_host.h"

namespace quillet::menu {
namespace {

namespace fs = std::filesystem;
using platform::FailureKind;
using platform::Operation;

const std::string sep(1, string_separator);

std::string rec(std::string_view text) { return blank_filled(text, drawing_record_length); }

std::string medium_page(std::string_view command) {
  return rec("CM140901") + rec("0001011000500000C2S004A0" + std::string(command));
}

class FileConversionMenu : public ::testing::Test {
 protected:
  FileConversionMenu() {
    NameSetup& names = fw.names();
    names.drawing_drive = "B:";
    names.template_drive = "B:";

    fw.set_esc_cancel([this] {
      conversion.engine.close_all_files();
      conversion.engine.empty_drawing_record_buffer();
      continue_at(Place::main_menu_from_scratch);
    });
    for (int row = 1; row <= 3; ++row) {
      h.write_file("B/HOUSE.P0" + std::to_string(row), medium_page("R" + std::to_string(row)));
    }
  }

  // Runs the menu from its first showing until it leaves for another place; returns that place.
  Place run() {
    platform::ScopedFailureHandler installed(&handler);
    Place left = Place::end_program;
    run_program(Place::conversion_menu, Place::end_program, [&](Place at) {
      if (at == Place::conversion_menu) {
        return file_conversion_menu(fw, conversion, held, CurrentNames{drawing, template_name});
      }
      left = at;
      return Place::end_program;
    });
    return left;
  }

  std::string row(int r) const { return h.screen.row_text(r); }
  std::string message() const { return h.screen.text_at(24, 13, 67); }
  bool message_blinks() const { return h.screen.cell(24, 13).blink; }
  std::vector<std::string> temporary_files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(h.file("B"))) {
      if (e.path().filename().string().starts_with(".")) out.push_back(e.path().string());
    }
    return out;
  }
  // Checks the screen once the program waits for its next input after the events before (the
  // wait lets the program finish what the last key started).
  void check(std::function<void()> f) { h.input.wait_seconds(0).then(std::move(f)); }

  platform::FakeHost h;
  Framework fw{h.host(), menu_traits()};
  FileConversion conversion{h.drives};
  FailureContext context{fw, &conversion};
  RuleHandler<Place, FailureContext> handler{failure_rules(), fw, context};
  std::int16_t held = 0;
  std::string drawing = "HOUSE   ";
  std::string template_name = "SYSTEMS ";
};

TEST_F(FileConversionMenu, ADrawingOfThreePageRowsWithEveryPrompt) {
  auto& in = h.input;
  check([&] {
    EXPECT_EQ(row(2).substr(23, 36), "      FILE CONVERSION MENU          ");
    EXPECT_EQ(row(6).substr(9, 48), "\xDB 1 MEDIUM RESOLUTION DRAWING TO HIGH RESOLUTION");
    EXPECT_EQ(row(12).substr(9, 49), "\xDB 4 HIGH RESOLUTION TEMPLATE TO MEDIUM RESOLUTION");
    EXPECT_EQ(row(22).substr(2, 54), "SELECT ONE OF THE ABOVE OPTIONS. (R)eturn TO MAIN MENU");
  });
  in.type("9");
  check([&] {
    EXPECT_EQ(message().substr(0, 45), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
    EXPECT_TRUE(message_blinks());
  });
  in.type("1");
  check([&] {
    EXPECT_EQ(row(2).substr(23, 30), "CONVERT MEDIUM DRAWING TO HIGH");
    EXPECT_NE(row(6).find("HOUSE.P01"), std::string::npos);  // the listing of *.P01
    EXPECT_EQ(row(22).substr(2, 66),
              "\xDB PLEASE ENTER THE DRAWING TO BE CONVERTED  =                     ");
  });
  in.key(platform::key::enter);  // the current drawing
  check([&] {
    EXPECT_EQ(row(4).substr(9, 25), "OLD FILE = B:HOUSE   .P01");
    EXPECT_EQ(row(22).substr(2, 66),
              "\xDB PLEASE ENTER A NAME FOR THE CONVERTED DRAWING  =                ");
  });
  in.key(platform::key::enter);  // the same name: refused
  check([&] {
    EXPECT_EQ(message().substr(0, 61),
              "CONVERTED DRAWING NAME IS THE SAME AS DRAWING TO BE CONVERTED");
    EXPECT_TRUE(message_blinks());
  });
  in.type("b:house").key(platform::key::enter);  // the same file in other letters
  check([&] { EXPECT_EQ(message().substr(0, 9), "CONVERTED"); });
  in.type("HIGH").key(platform::key::enter);
  check([&] {
    EXPECT_EQ(row(4).substr(43, 25), "NEW FILE = b:HIGH    .P01");
    EXPECT_NE(row(22).find("PRESS Esc TO CANCEL"), std::string::npos);
  });
  in.type("c");  // continue
  check([&] {
    // The menu again, the completion steady; the work area and row 4 were blanked.
    EXPECT_EQ(row(2).substr(23, 36), "      FILE CONVERSION MENU          ");
    EXPECT_EQ(message().substr(0, 24), "FILE CONVERSION COMPLETE");
    EXPECT_FALSE(message_blinks());
    EXPECT_EQ(row(4), std::string(80, ' '));
  });
  in.type("R");
  EXPECT_EQ(run(), Place::main_menu_over_screen);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(h.read_file("B/HIGH.P0" + std::to_string(r)).value_or(""),
              rec("CH140000") + rec("0001012000500000C1S004A0R" + std::to_string(2 * r)));
  }
  EXPECT_FALSE(h.file_exists("B/HIGH.P04"));
  EXPECT_EQ(drawing, "HIGH    ");
  EXPECT_TRUE(conversion.engine.buffer().empty());  // R empties the drawing record buffer
}

TEST_F(FileConversionMenu, DiskFullAtTheSecondPageRowLosesNothing) {
  h.write_file("B/HIGH.P02", "the earlier page row 02");
  h.faults.fail(Operation::write, 1, FailureKind::disk_full, "HIGH.P02");
  h.faults.attach(h.drives);
  auto& in = h.input;
  in.type("1").key(platform::key::enter).type("HIGH").key(platform::key::enter).type("c");
  check([&] {
    EXPECT_EQ(row(2).substr(23, 36), "      FILE CONVERSION MENU          ");
    EXPECT_EQ(message().substr(0, 40), "OUT OF DISK SPACE WRITING CONVERTED FILE");
    EXPECT_TRUE(message_blinks());
  });
  in.type("R");
  EXPECT_EQ(run(), Place::main_menu_over_screen);
  EXPECT_EQ(h.read_file("B/HIGH.P01").value_or(""),
            rec("CH140000") + rec("0001012000500000C1S004A0R2"));
  EXPECT_EQ(h.read_file("B/HIGH.P02").value_or(""), "the earlier page row 02");
  EXPECT_FALSE(h.file_exists("B/HIGH.P03"));
  EXPECT_TRUE(temporary_files().empty());
}

TEST_F(FileConversionMenu, DriveNotReadyAtTheOpeningAsksForTheOldPathsDrive) {
  // The new name goes to drive A, which changes the drawing drive; the prompt names B, where
  // the old file is.
  fs::create_directories(h.file("A"));
  auto& in = h.input;
  in.type("1").key(platform::key::enter).type("A:HIGH").key(platform::key::enter);
  in.then([&] { h.take_out_diskette('B'); });
  in.type("c");
  check([&] {
    EXPECT_EQ(message().substr(0, 57),
              "\xDB BE SURE YOUR DATA DISK IS IN DRIVE B THEN PRESS ANY KEY");
    h.put_back_diskette('B');
  });
  in.type(" ");
  check([&] { EXPECT_EQ(message().substr(0, 24), "FILE CONVERSION COMPLETE"); });
  in.type("R");
  EXPECT_EQ(run(), Place::main_menu_over_screen);
  EXPECT_TRUE(h.file_exists("A/HIGH.P03"));
  EXPECT_EQ(fw.names().drawing_drive, "A:");
}

TEST_F(FileConversionMenu, EscAtTheDataDiskPromptLosesNothing) {
  // Page row 02 cannot be opened: the prompt; Esc there gives the main menu. Page row 01 stays
  // converted, the earlier page row 02 of the new name stays as it was.
  h.write_file("B/HIGH.P02", "the earlier page row 02");
  h.faults.fail(Operation::open, 1, FailureKind::not_ready, "HOUSE.P02");
  h.faults.attach(h.drives);
  auto& in = h.input;
  in.type("1").key(platform::key::enter).type("HIGH").key(platform::key::enter).type("c");
  check([&] {
    EXPECT_NE(message().find("BE SURE YOUR DATA DISK IS IN DRIVE B"), std::string::npos);
  });
  in.key(platform::key::esc);
  EXPECT_EQ(run(), Place::main_menu_from_scratch);
  EXPECT_EQ(h.read_file("B/HIGH.P01").value_or(""),
            rec("CH140000") + rec("0001012000500000C1S004A0R2"));
  EXPECT_EQ(h.read_file("B/HIGH.P02").value_or(""), "the earlier page row 02");
  EXPECT_TRUE(temporary_files().empty());
  EXPECT_TRUE(conversion.engine.buffer().empty());
}

TEST_F(FileConversionMenu, TheHeldChoiceIsSharedWithTheInformationMenu) {
  // Right after the start (or the INFORMATION MENU) no kind is held: a stray touch is refused.
  auto& in = h.input;
  in.touch(16, 40);
  check([&] { EXPECT_EQ(message().substr(0, 13), "***ERROR - IN"); });
  // A kind chosen by touch, then a stray touch after the conversion repeats it.
  in.touch(10, 5).key(platform::key::enter).key(platform::key::enter).type("c");
  check([&] {
    EXPECT_EQ(message().substr(0, 24), "FILE CONVERSION COMPLETE");
    EXPECT_TRUE(h.file_exists("B/SYSTEMS.DGM"));
    h.write_file("B/SYSTEMS.DGM", "changed");
  });
  in.touch(16, 40);
  check([&] { EXPECT_EQ(row(2).substr(23, 31), "CONVERT MEDIUM TEMPLATE TO HIGH"); });
  in.key(platform::key::enter);
  check([&] { EXPECT_EQ(row(4).substr(9, 25), "OLD FILE = B:SYSTEMS .CLR"); });
  in.key(platform::key::enter);
  check([&] { EXPECT_EQ(row(4).substr(43, 25), "NEW FILE = B:SYSTEMS .DGM"); });
  in.type("c").type("R");
  h.write_file("B/SYSTEMS.CLR", rec("CM140901") + rec("0050011000500000C2S004A0R5"));
  EXPECT_EQ(run(), Place::main_menu_over_screen);
  EXPECT_EQ(held, 3);
  EXPECT_EQ(h.read_file("B/SYSTEMS.DGM").value_or(""),
            rec("CM140901") + rec("0050012000500000C1S004A0R10"));
}

TEST_F(FileConversionMenu, NotFoundAndEsc) {
  auto& in = h.input;
  in.type("1").type("NOPE").key(platform::key::enter).type("NEW").key(platform::key::enter);
  in.type("c");
  check([&] {
    EXPECT_EQ(message().substr(0, 50), "B:NOPE    .P01 - DRAWING TO BE CONVERTED NOT FOUND");
    EXPECT_TRUE(message_blinks());
    EXPECT_FALSE(h.file_exists("B/NOPE.P01"));
  });
  // Esc at the confirmation: the main menu; the name typed stays the current drawing.
  in.type("2").type("HOUSE").key(platform::key::enter).type("LOW").key(platform::key::enter);
  in.key(platform::key::esc);
  EXPECT_EQ(run(), Place::main_menu_from_scratch);
  EXPECT_EQ(drawing, "LOW     ");
  EXPECT_FALSE(h.file_exists("B/LOW.P01"));
}

}  // namespace
}  // namespace quillet::menu
