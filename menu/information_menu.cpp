// The information viewer: INFORMATION MENU and DRAWING INFORMATION menu, each topic a text file
// on the default drive, and the flow between them and the page view.
#include <array>
#include <string>

#include "common/frame.h"
#include "common/numbers.h"
#include "common/touch.h"
#include "menu/menu_traits.h"
#include "menu/screens.h"

namespace quillet::menu {

namespace {

// Draws two levels of seven topics and runs the flow between them and the page view.
// information_viewer steps from screen to screen: a menu returns true once a choice is accepted
// and false for R, and choose leaves the file name and title in p.info, where the page view picks
// them up. p.held_choice carries the first-level answer through the whole flow, and 2 means that
// the second menu is in between. Both menus show the pending message at the top of their loop, so
// a refusal set at the bottom appears on the next pass.
struct Topic {
  int row;
  const char* option;
  const char* file;
  const char* title;  // as shown; trailing blanks shift the centring
};

// Entry 2 has no file or title because information_menu skips choose for it. The order counts: an
// answer picks the entry at its number less one.
constexpr Topic information_topics[] = {
    {5, " 1 GENERAL INFORMATION", "INFO1.TXT", "GENERAL INFORMATION "},
    {7, " 2 CREATING AND UPDATING DRAWINGS", "", ""},
    {9, " 3 PRINTING A DRAWING", "INFO3.TXT", "PRINTING A DRAWING"},
    {11, " 4 CREATING TEMPLATES", "INFO4.TXT", "CREATING OR UPDATING A TEMPLATE MENU"},
    {13, " 5 MAINTAINING QUILLET FILES", "INFO5.TXT", "FILE MAINTENANCE"},
    {15, " 6 LIGHT PEN USAGE", "INFO6.TXT", "USING A LIGHT PEN "},
    {17, " 7 PLOTTING A DRAWING", "INFO7.TXT", "PLOTTING A DRAWING "},
};

constexpr Topic drawing_topics[] = {
    {5, " 1 DRAWING AND TEMPLATE SELECTION", "INFO21.TXT", "DRAWING AND TEMPLATE SELECTION"},
    {7, " 2 DRAWING AREA ORGANIZATION", "INFO22.TXT", "DRAWING AREA ORGANIZATION"},
    {9, " 3 PAGING AND CURSOR MOVEMENT", "INFO23.TXT", "PAGING AND CURSOR/SYMBOL MOVEMENT"},
    {11, " 4 CREATING COLOR DRAWINGS", "INFO24.TXT", "CREATING COLOR DRAWINGS"},
    {13, " 5 SYMBOL MANIPULATION", "INFO25.TXT", "SYMBOL MANIPULATION"},
    {15, " 6 TEXT ENTRY", "INFO26.TXT", "TEXT ENTRY"},
    {17, " 7 EXITING THE DRAWING", "INFO27.TXT", "EXITING A DRAWING"},
};

constexpr std::string_view invalid_option = "***ERROR - INVALID OPTION SELECTED, TRY AGAIN";

// Matches the rows of both topic tables, 5 to 17 in steps of 2; a topic moved to another row needs
// this changed too.
void blank_topic_rows(MenuProgram& p) { blank_option_rows(p.fw, 5, 17, 2); }

// The parameter takes tables of exactly seven entries, so one of another length does not compile.
void draw_topics(MenuProgram& p, const Topic (&topics)[7]) {
  auto& screen = p.fw.screen();
  for (const Topic& topic : topics) {
    screen.locate(topic.row, 10);
    screen.print(std::string(1, full_block) + topic.option);
  }
}

// Rows 3, 22 and 23 blanked, the rule on row 20.
void clear_menu_rows(MenuProgram& p) {
  auto& screen = p.fw.screen();
  for (int row : {3, 22, 23}) blank_run(screen, row, 1, 80);
  screen.locate(20, 1);
  screen.print(std::string(80, '_'));
}

// The length is tested first, so an empty answer is refused before its first character is read.
bool is_topic_answer(const platform::KeyText& answer) {
  return answer.size() == 1 && answer[0] >= '1' && answer[0] <= '7';
}

bool is_r(const platform::KeyText& answer) { return answer == "R" || answer == "r"; }

void choose(MenuProgram& p, const Topic& topic) {
  p.info.file_name = topic.file;
  p.info.title = topic.title;
  blank_topic_rows(p);
  blank_run(p.fw.screen(), 22, 3, 77);
}

}  // namespace

bool information_menu(MenuProgram& p) {
  auto& screen = p.fw.screen();
  clear_menu_rows(p);
  // Cleared on entry, so a choice left by an earlier screen does not carry over.
  p.held_choice = 0;
  p.info.answer.clear();
  blank_run(screen, 2, 20, 60);
  screen.locate(2, 32);
  screen.print("INFORMATION MENU");
  draw_topics(p, information_topics);
  screen.locate(22, 3);
  screen.print("SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO MAIN MENU");
  // A touch on the first level stores the sub-choice of the second level too.
  const std::array<TouchSlot, 2> slots{
      {{p.held_choice, p.info.answer}, {p.info.sub_choice, p.info.sub_answer}}};
  for (;;) {
    // On the first pass this also shows what the page view left, such as the message about a
    // missing information file.
    show_message(p.fw);
    while (!poll(p.fw, p.info.answer, touch::information_menu, slots)) {
    }
    blank_message_line(p.fw);
    if (is_r(p.info.answer)) {
      blank_topic_rows(p);
      return false;
    }
    // Stored before the answer is checked, so a refused "9" stays here until the next answer. Past
    // the loop the value is 1 to 7: "3" picks index 2, INFO3.TXT.
    p.held_choice = integer_value(numeric_value(p.info.answer));
    if (is_topic_answer(p.info.answer)) break;
    p.fw.set_message(invalid_option);
  }
  if (p.held_choice != 2) choose(p, information_topics[p.held_choice - 1]);
  return true;
}

bool drawing_information_menu(MenuProgram& p) {
  auto& screen = p.fw.screen();
  blank_topic_rows(p);
  clear_menu_rows(p);
  // The page view can return straight to this menu and leaves its page number behind; without the
  // reset the next topic would open at that page.
  p.info.current_page = 1;
  p.info.sub_choice = 0;
  p.info.sub_answer.clear();
  draw_topics(p, drawing_topics);
  screen.locate(22, 3);
  screen.print("SELECT ONE OF THE ABOVE OPTIONS. R(eturn) TO INFORMATION MENU");
  for (;;) {
    show_message(p.fw);
    while (!poll(p.fw, p.info.sub_answer, touch::drawing_information_menu, p.info.sub_choice)) {
    }
    blank_message_line(p.fw);
    if (is_r(p.info.sub_answer)) {
      blank_topic_rows(p);
      return false;
    }
    p.info.sub_choice = integer_value(numeric_value(p.info.sub_answer));
    if (is_topic_answer(p.info.sub_answer)) break;
    p.fw.set_message(invalid_option);
  }
  choose(p, drawing_topics[p.info.sub_choice - 1]);
  return true;
}

void information_viewer(MenuProgram& p) {
  enum class Step { information_menu, drawing_information_menu, page_view };
  Step step = Step::information_menu;
  for (;;) {
    switch (step) {
      case Step::information_menu:
        show_test_name_figure(p);
        // The load sets this flag but does not clear it; left true, it would make the page view
        // give up on the next file as well.
        p.info.missing_file = false;
        p.info.current_page = 1;
        p.held_choice = 0;
        p.info.paging_key = "F";
        if (!information_menu(p)) return;
        step = p.held_choice == 2 ? Step::drawing_information_menu : Step::page_view;
        break;
      case Step::drawing_information_menu:
        step = drawing_information_menu(p) ? Step::page_view : Step::information_menu;
        break;
      case Step::page_view:
        // False means that the file gave no records. The flow then goes back to the first level,
        // even for a topic chosen on the second.
        if (!information_page_view(p)) {
          step = Step::information_menu;
        } else {
          // Still 2 after a second-level topic, since that menu keeps its own choice in
          // p.info.sub_choice.
          step = p.held_choice == 2 ? Step::drawing_information_menu : Step::information_menu;
        }
        break;
    }
  }
}

}  // namespace quillet::menu
