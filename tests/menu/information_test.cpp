// The information viewer: its two menus, the page view, loading a file into pages, and the
// paging keys and touches with their messages.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "platform/keys.h"

namespace quillet::menu::testing {
namespace {

using platform::FailureKind;
using platform::Operation;
namespace key = platform::key;

// An information file of `records` records: "PAGE p LINE l" blank-filled to 65, then CR LF.
std::string info_file(int records) {
  std::string out;
  for (int i = 0; i < records; ++i) {
    std::string line = "PAGE " + std::to_string(i / 17 + 1) + " LINE " + std::to_string(i % 17 + 1);
    line.resize(65, ' ');
    out += line + "\r\n";
  }
  return out;
}

class Information : public MenuFixture {
 protected:
  // Start-up finds a control record on the disk and merges with it instead of writing its
  // defaults.
  void SetUp() override { write_control_file(control_record("TUTORIAL", "SYSTEMS", "3 ")); }
  // The first line shown of the page on the screen ("PAGE 2 LINE 1").
  std::string first_line() const {
    std::string t = text(5, 8, 65);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase
    // empties the string.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

TEST_F(Information, TheInformationMenuShowsItsTopicsAndWaits) {
  input.key("1");
  EXPECT_EQ(run(), "waiting");
  EXPECT_TRUE(matches_golden(screen, "information_menu", "INFORMATION MENU from option 1"))
      << dump();
}

TEST_F(Information, APageViewShowsSeventeenLinesAndPagesToBothEnds) {
  // 20 records make two pages, 17 lines and then three. On page 2 rows 5 to 7 are therefore filled
  // and row 8 must be blank, with nothing left over from page 1.
  fake.write_file("INFO1.TXT", info_file(20));
  input.keys({"1", "1"});
  // This only queues the check. The queued checks run inside the run() further down, in script
  // order, so each sees the screen as the keys before it left it.
  once_waiting([&] {
    EXPECT_TRUE(matches_golden(screen, "information_page", "GENERAL INFORMATION, page 1 of 2"))
        << dump();
  });
  input.key(key::page_down);
  once_waiting([&] {
    EXPECT_EQ(first_line(), "PAGE 2 LINE 1");
    EXPECT_EQ(text(7, 8, 13), "PAGE 2 LINE 3");
    EXPECT_EQ(text(8, 8, 65), std::string(65, ' '));
  });
  // On the last page a step forward leaves the page where it is and sets the message.
  input.key("f");
  once_waiting([&] {
    EXPECT_EQ(message(), "END OF AVAILABLE INFORMATION");
    EXPECT_TRUE(message_blinks());
    EXPECT_EQ(first_line(), "PAGE 2 LINE 1");
  });
  // PgUp goes from page 2 to page 1, so the B after it has nowhere to go and brings the message of
  // the other end.
  input.keys({key::page_up, "B"});
  once_waiting([&] {
    EXPECT_EQ(message(), "BEGINNING OF AVAILABLE INFORMATION");
    EXPECT_EQ(first_line(), "PAGE 1 LINE 1");
    EXPECT_EQ(program->info.current_page, 1);
  });
  input.key("R");
  once_waiting([&] {
    EXPECT_EQ(text(2, 32, 16), "INFORMATION MENU");
    EXPECT_EQ(text(5, 10, 23), "\u2588 1 GENERAL INFORMATION");
    EXPECT_EQ(program->info.page_count, 0) << "the page store is emptied";
  });
  input.key("r");
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
  EXPECT_EQ(text(25, 17, 11), "Version 1.4");
}

// Pages are the records divided by 17, rounded up: 18 records give 2. 95 full pages (1615 records)
// load without a message. A 96th page brings the message even when the file ends exactly with it
// (1632 records), and with 1703 records the count stays at 96. Page 1 is shown in either case.
TEST_F(Information, HowManyPagesAFileGivesAndWhenItIsTooLarge) {
  const struct {
    int records;
    int pages;
    bool too_large;
  } cases[] = {{1, 1, false},        {17, 1, false},      {18, 2, false},
               {95 * 17, 95, false}, {96 * 17, 96, true}, {100 * 17 + 3, 96, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    fake.write_file("INFO5.TXT", info_file(c.records));
    input.keys({"1", "5"});
    // Each run() builds a new MenuProgram, so no page count or message carries over from the case
    // before.
    EXPECT_EQ(run(), "waiting");
    EXPECT_EQ(program->info.page_count, c.pages);
    EXPECT_EQ(message(), c.too_large ? "FILE IS TO LARGE TO LOAD" : "") << dump();
    EXPECT_EQ(first_line(), "PAGE 1 LINE 1");
  }
}

TEST_F(Information, ThePagingKeyIsRememberedAndOtherKeysRepeatIt) {
  // 40 records make three pages (17 + 17 + 6), so page 2 has a neighbour on both sides.
  fake.write_file("INFO3.TXT", info_file(40));
  fake.write_file("INFO22.TXT", info_file(40));
  // Right after the INFORMATION MENU, Enter pages forward.
  input.keys({"1", "3", key::enter});
  once_waiting([&] { EXPECT_EQ(first_line(), "PAGE 2 LINE 1"); });
  // The b goes from page 2 to page 1. The x is no paging key and repeats the b, which on page 1
  // can only give the message.
  input.keys({"b", "x"});
  once_waiting([&] { EXPECT_EQ(message(), "BEGINNING OF AVAILABLE INFORMATION"); });
  // The INFORMATION MENU opened again: Enter is F once more.
  input.keys({"R", "2", "2", key::enter});
  once_waiting([&] { EXPECT_EQ(first_line(), "PAGE 2 LINE 1"); });
  // Back on the DRAWING INFORMATION menu after an R, nothing is remembered until F or B.
  input.keys({"R", "2", key::enter});
  once_waiting([&] {
    EXPECT_EQ(message(), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN");
    EXPECT_EQ(first_line(), "PAGE 1 LINE 1");
  });
  // The refused Enter was not remembered either, so the next unknown key is refused in the same
  // way.
  input.key(key::esc);
  once_waiting([&] { EXPECT_EQ(message(), "***ERROR - INVALID OPTION SELECTED, TRY AGAIN"); });
  // PgDn goes from page 1 to page 2 and is remembered; Enter repeats it and reaches page 3.
  input.keys({key::page_down, key::enter});
  once_waiting([&] { EXPECT_EQ(first_line(), "PAGE 3 LINE 1"); });
  input.key("r");
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(text(22, 3, 61), "SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO INFORMATION MENU");
  EXPECT_EQ(text(5, 10, 34), "\u2588 1 DRAWING AND TEMPLATE SELECTION");
}

TEST_F(Information, ThePenPagesOnTheRowsBelowTheRule) {
  // 60 records make four pages. Page 3 is then not the last, and a touch wrongly taken as forward
  // there would show page 4.
  fake.write_file("INFO6.TXT", info_file(60));
  const struct {
    int row, col;
    const char* first;  // the page shown after the touch
  } cases[] = {{22, 7, "PAGE 2 LINE 1"},  {24, 12, "PAGE 3 LINE 1"}, {23, 6, "PAGE 3 LINE 1"},
               {23, 13, "PAGE 3 LINE 1"}, {21, 8, "PAGE 3 LINE 1"},  {22, 1, "PAGE 2 LINE 1"},
               {24, 5, "PAGE 1 LINE 1"}};
  input.keys({"1", "6"});
  // The cases are one walk, and each starts from the page the one before it left. Columns 7 and 12
  // page forward to 2 and 3, columns 6 and 13 and row 21 leave page 3 alone, and columns 1 and 5
  // page back to 2 and 1.
  for (const auto& c : cases) {
    // The wait puts the touch in a later poll than the key or touch before it.
    input.wait_seconds(0);
    input.touch(c.row, c.col);
    // The check runs after this loop has ended, inside run(), and still refers to its element of
    // cases, so cases must outlive that call.
    once_waiting([&] {
      EXPECT_EQ(first_line(), c.first) << c.row << "," << c.col;
      EXPECT_EQ(message(), "");
    });
  }
  input.wait_seconds(0);
  input.touch(23, 20);
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(text(2, 32, 16), "INFORMATION MENU");
  EXPECT_EQ(text(22, 3, 54), "SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO MAIN MENU");
}

TEST_F(Information, TitlesAreCentredAsTheyStandAndThePromptNamesTheMenuToGoBackTo) {
  fake.write_file("INFO4.TXT", info_file(3));
  fake.write_file("INFO27.TXT", info_file(3));
  input.keys({"1", "4"});
  // The start column is (80 - length) / 2, rounded up at a half: 36 characters start at column 22,
  // and the 17 of "EXITING A DRAWING" at column 32 (31.5).
  once_waiting([&] {
    EXPECT_EQ(text(3, 22, 36), "CREATING OR UPDATING A TEMPLATE MENU");
    EXPECT_EQ(text(3, 21, 1), " ");
    EXPECT_EQ(text(23, 3, 40), "PgUp, PgDn, R(eturn) TO INFORMATION MENU");
    // The menus have their rule on row 20; the page view has it on row 22, so the menu's rule must
    // be gone.
    EXPECT_EQ(row(20), std::string(80, ' '));
    EXPECT_EQ(row(22), std::string(80, '_'));
  });
  input.keys({"R", "2", "7"});
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(text(3, 32, 17), "EXITING A DRAWING");
  EXPECT_EQ(text(23, 3, 48), "PgUp, PgDn, R(eturn) TO DRAWING INFORMATION MENU");
}

TEST_F(Information, AMissingFileIsNamedOnTheInformationMenuAndNotCreated) {
  for (const auto& [keys, message_text] :
       {std::pair{std::vector<platform::KeyText>{"1", "3"},
                  "INFO3.TXT - Information file is not in the Default Drive"},
        std::pair{std::vector<platform::KeyText>{"1", "2", "1"},
                  "INFO21.TXT - Information file is not in the Default Drive"}}) {
    for (const auto& k : keys) input.key(k);
    EXPECT_EQ(run(), "waiting");
    EXPECT_EQ(message(), message_text);
    // INFO21.TXT was chosen on the DRAWING INFORMATION menu, yet its failure also ends on the
    // INFORMATION MENU, whose prompt leads to the MAIN MENU.
    EXPECT_EQ(text(22, 3, 54), "SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO MAIN MENU");
    EXPECT_EQ(row(20), std::string(80, '_'));
  }
  EXPECT_FALSE(fake.file_exists("INFO3.TXT"));
  EXPECT_FALSE(fake.file_exists("INFO21.TXT"));
  // A file that exists but holds no records is reported just like a missing one.
  fake.write_file("INFO7.TXT", "");
  input.keys({"1", "7"});
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(message(), "INFO7.TXT - Information file is not in the Default Drive");
}

TEST_F(Information, MenuChoicesByKeyAndPenAndTheRefusedOnes) {
  const struct {
    const char* what;
    platform::KeyText key;  // empty: the touch
    int row = 0, col = 0;
    const char* row22;  // the prompt shown afterwards
    const char* message = "";
  } cases[] = {
      {"touch row 7", "", 7, 70, "SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO INFORMATION"},
      {"touch off the topics", "", 8, 10, "SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO MAIN MENU",
       "***ERROR - INVALID OPTION SELECTED, TRY AGAIN"},
      {"key 8", "8", 0, 0, "SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO MAIN MENU",
       "***ERROR - INVALID OPTION SELECTED, TRY AGAIN"},
      {"touch the R area", "", 23, 31, "SELECT ONE OF THE ABOVE OPTIONS                       "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    input.key("1").wait_seconds(0);
    if (c.key.empty()) {
      input.touch(c.row, c.col);
    } else {
      input.key(c.key);
    }
    EXPECT_EQ(run(), "waiting");
    // As many columns are compared as the case gives, so the blanks that end the last case prove
    // that no "R(eturn) TO" follows on the MAIN MENU.
    EXPECT_EQ(text(22, 3, static_cast<int>(std::string(c.row22).size())), c.row22) << dump();
    EXPECT_EQ(message(), c.message);
  }
}

TEST_F(Information, ADiskThatCannotBeReadGivesAFreshMainMenu) {
  fake.write_file("INFO1.TXT", info_file(20));
  // The fault names INFO1 so that it meets the information file and not the control record read at
  // start-up.
  fake.faults.fail(Operation::read, 1, FailureKind::media_error, "INFO1");
  input.keys({"1", "1"});
  EXPECT_EQ(run(), "waiting");
  EXPECT_EQ(message(), "DISK NOT READY, CORRECT THEN RETRY");
  // Unlike a missing file, a failed read goes back to the MAIN MENU, not to the INFORMATION MENU.
  EXPECT_EQ(text(2, 35, 9), "MAIN MENU");
  EXPECT_EQ(text(3, 1, 80), std::string(80, ' ')) << "cleared: no title left";
}

}  // namespace
}  // namespace quillet::menu::testing
