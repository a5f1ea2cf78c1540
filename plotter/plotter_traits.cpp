// The plotter program's traits and touch layouts, as tables.
#include "plotter/plotter_traits.h"

namespace quillet::plotter {

namespace {

// Supplies the constant tables that fit the shared framework to this program: one set of traits
// for entry and prompts, and the touch layouts of the menus. Layouts are built in steps, regions
// into layers and layers into a layout, each with the same R area.
constexpr BlankRun cancel_blanks[] = {{4, 20, 40}, {11, 20, 40}};

// The plotter's prompt row answers R right of its block; the page prompt rows 11-14 finish too.
constexpr EntryTouch entry_touches[] = {
    {22, 22, 10, 80, EntryTouchAction::finish_with_r},
    {22, 22, 1, 9, EntryTouchAction::finish},
    {11, 14, 31, 80, EntryTouchAction::finish},
    {8, 8, 1, 19, EntryTouchAction::directory},
};

// Designated initialisers must keep the order in which ProgramTraits declares its members.
const ProgramTraits traits{
    .frame_shows_message = false,
    .cancel_blanks = cancel_blanks,
    .cancel_hides_cursor = false,
    .confirm_removes_f2_prompt = false,
    .entry_touches = entry_touches,
    .entry_finish_blanks_message = false,
    .offer_resets_listed = true,
    .directory_request = DirectoryRequest::ask_while_prompt_unlisted,
    .data_diskette_prompt = " INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY   ",
    .data_diskette_esc_cancels = true,
};

}  // namespace

const ProgramTraits& plotter_traits() { return traits; }

namespace touch {
namespace {

// An area gives first row, last row, first column and last column, while the regions below give a
// single row.
constexpr TouchArea plotter_r[] = {{22, 22, 36, 80}};

// A region is a row, its first and last column and its answer: {8, 1, 80, 2} makes all of row 8
// option 2.
constexpr TouchRegion support_rows[] = {{6, 1, 80, 1}, {8, 1, 80, 2}};
constexpr TouchLayer support_layers[] = {{support_rows, true}};

// Column 45 of rows 5 and 7 is left between the formats and the paper options.
constexpr TouchRegion format_rows[] = {
    {5, 1, 44, 1},  {7, 1, 44, 2},  {9, 1, 80, 3},  {11, 1, 80, 4},
    {13, 1, 80, 5}, {15, 1, 80, 6}, {17, 1, 80, 7},
};
// The seven format rows are repeated here, so a change to one belongs in both tables.
constexpr TouchRegion format_and_paper_rows[] = {
    {5, 1, 44, 1},  {7, 1, 44, 2},  {9, 1, 80, 3},  {11, 1, 80, 4}, {13, 1, 80, 5},
    {15, 1, 80, 6}, {17, 1, 80, 7}, {5, 46, 80, 8}, {7, 46, 80, 9},
};
constexpr TouchLayer format_layers[] = {{format_rows}};
constexpr TouchLayer format_and_paper_layers[] = {{format_and_paper_rows}};

// Answers start at 0 because they are the model numbers: row 6 is 0, row 16 is 5.
constexpr TouchRegion plotter_rows[] = {
    {6, 1, 80, 0}, {8, 1, 80, 1}, {10, 1, 80, 2}, {12, 1, 80, 3}, {14, 1, 80, 4}, {16, 1, 80, 5},
};
constexpr TouchLayer plotter_layers[] = {{plotter_rows}};

const TouchLayout format_without_paper{format_layers, plotter_r};
const TouchLayout format_with_paper{format_and_paper_layers, plotter_r};

}  // namespace

const TouchLayout support_menu{support_layers, plotter_r};
const TouchLayout plotter_select_menu{plotter_layers, plotter_r};
const TouchLayout& format_menu(int plotter_model) {
  // Model 1 is not offered options 8 and 9, in step with the HP-GL driver, which sends no paper
  // command for it.
  return plotter_model >= 2 ? format_with_paper : format_without_paper;
}

}  // namespace touch

}  // namespace quillet::plotter
