// The menu program's traits, touch layouts and listing choices, as tables.
#include "menu/menu_traits.h"

namespace quillet::menu {

namespace {

// Constant tables that fit the shared framework to this program: what Esc blanks, where touches
// count and which files an option lists. The screens pass a touch layout when they poll, and its
// rows must agree with the rows they draw. A blank run gives row, column and length; these cover
// row 4 from column 10 and rows 6 to 19 in full.
constexpr BlankRun cancel_blanks[] = {
    {4, 10, 70}, {6, 1, 80},  {7, 1, 80},  {8, 1, 80},  {9, 1, 80},
    {10, 1, 80}, {11, 1, 80}, {12, 1, 80}, {13, 1, 80}, {14, 1, 80},
    {15, 1, 80}, {16, 1, 80}, {17, 1, 80}, {18, 1, 80}, {19, 1, 80},
};

constexpr EntryTouch entry_touches[] = {
    {22, 22, 1, 9, EntryTouchAction::finish},
    {8, 8, 6, 19, EntryTouchAction::directory},
};

// Designated initialisers must follow the order in which the struct declares its members.
const ProgramTraits traits{
    .frame_shows_message = true,
    .cancel_blanks = cancel_blanks,
    .cancel_hides_cursor = true,
    .confirm_removes_f2_prompt = true,
    .entry_touches = entry_touches,
    .entry_finish_blanks_message = true,
    .offer_resets_listed = false,
    .directory_request = DirectoryRequest::blank_and_ask_each_time,
    .data_diskette_prompt = " INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY",
    .data_diskette_esc_cancels = false,
};

}  // namespace

const ProgramTraits& menu_traits() { return traits; }

// The conversion kind counts for option 6 alone, where 3 and 4 list templates; option 3 takes the
// default, drawings.
ListingPlan listing_for_option(int option, int conversion_kind) {
  switch (option) {
    case 2:
      return listing::drawings_and_templates;
    case 4:
      return listing::templates;
    case 6:
      return conversion_kind == 3 || conversion_kind == 4 ? listing::templates : listing::drawings;
    default:
      return listing::drawings;
  }
}

namespace touch {
namespace {

// Rows 22 to 23, columns 31 to 54, over the R(eturn) part of the prompt, which starts at column 36
// on the information menus.
constexpr TouchArea menu_r[] = {{22, 23, 31, 54}};

// Each region is a row, its first and last column and the choice it gives: row 10 gives 4.
constexpr TouchRegion main_rows[] = {
    {4, 1, 80, 1},  {6, 1, 80, 2},  {8, 1, 80, 3},  {10, 1, 80, 4},
    {12, 1, 80, 5}, {14, 1, 80, 6}, {16, 1, 80, 7}, {18, 1, 80, 8},
};
constexpr TouchLayer main_layers[] = {{main_rows, true}};

constexpr TouchRegion information_rows[] = {
    {5, 1, 80, 1},  {7, 1, 80, 2},  {9, 1, 80, 3},  {11, 1, 80, 4},
    {13, 1, 80, 5}, {15, 1, 80, 6}, {17, 1, 80, 7},
};
// The second level belongs to information choice 2.
constexpr TouchLayer information_layers[] = {
    {information_rows},
    {information_rows, false, 0, 2},
};

// Shares the first level's rows because both topic tables use rows 5 to 17.
constexpr TouchLayer drawing_information_layers[] = {{information_rows}};

constexpr TouchLayer no_region_layers[] = {{}};

// Rows 6 and 8 hold two printers each, parted at column 35, which belongs to neither: row 6 gives
// 1 on the left and 8 on the right.
constexpr TouchRegion printer_rows[] = {
    {6, 1, 34, 1},  {8, 1, 34, 2},  {10, 1, 34, 3}, {12, 1, 34, 4}, {14, 1, 34, 5},
    {16, 1, 34, 6}, {18, 1, 34, 7}, {6, 36, 80, 8}, {8, 36, 80, 9},
};
constexpr TouchLayer printer_layers[] = {{printer_rows}};

constexpr TouchRegion conversion_rows[] = {
    {6, 1, 80, 1},
    {8, 1, 80, 2},
    {10, 1, 80, 3},
    {12, 1, 80, 4},
};
constexpr TouchLayer conversion_layers[] = {{conversion_rows}};

}  // namespace

// No R area here, as the main menu has nothing to return to.
const TouchLayout main_menu{main_layers, {}};
const TouchLayout information_menu{information_layers, menu_r};
const TouchLayout drawing_information_menu{drawing_information_layers, menu_r};
const TouchLayout print_choice{no_region_layers, menu_r};
const TouchLayout printer_menu{printer_layers, menu_r};
const TouchLayout conversion_menu{conversion_layers, menu_r};

}  // namespace touch

}  // namespace quillet::menu
