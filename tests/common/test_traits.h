// Program traits of the tests' own, one set shaped like each program's: the shared framework is
// tested on these, so its tests stand without either program.
#pragma once

#include "common/framework.h"

namespace quillet {

// Which of the two trait sets a test runs on.
enum class ProgramKind { menu, plotter };

namespace test_traits {

// Each run is row, first column and length: {4, 10, 70} clears columns 10 to 79 of row 4 and
// leaves 80. Row 5 has no run and keeps its text.
inline constexpr BlankRun menu_cancel_blanks[] = {
    {4, 10, 70}, {6, 1, 80},  {7, 1, 80},  {8, 1, 80},  {9, 1, 80},
    {10, 1, 80}, {11, 1, 80}, {12, 1, 80}, {13, 1, 80}, {14, 1, 80},
    {15, 1, 80}, {16, 1, 80}, {17, 1, 80}, {18, 1, 80}, {19, 1, 80},
};
// Both runs clear columns 20 to 59, in rows 4 and 11; the rows between keep their text.
inline constexpr BlankRun plotter_cancel_blanks[] = {{4, 20, 40}, {11, 20, 40}};

inline constexpr EntryTouch menu_entry_touches[] = {
    {22, 22, 1, 9, EntryTouchAction::finish},
    {8, 8, 6, 19, EntryTouchAction::directory},
};
inline constexpr EntryTouch plotter_entry_touches[] = {
    {22, 22, 10, 80, EntryTouchAction::finish_with_r},
    {22, 22, 1, 9, EntryTouchAction::finish},
    {11, 14, 31, 80, EntryTouchAction::finish},
    {8, 8, 1, 19, EntryTouchAction::directory},
};

// Designated initializers have to follow the order in which ProgramTraits declares its members.
inline const ProgramTraits menu{
    .frame_shows_message = true,
    .cancel_blanks = menu_cancel_blanks,
    .cancel_hides_cursor = true,
    .confirm_removes_f2_prompt = true,
    .entry_touches = menu_entry_touches,
    .entry_finish_blanks_message = true,
    .offer_resets_listed = false,
    .directory_request = DirectoryRequest::blank_and_ask_each_time,
    .data_diskette_prompt = " INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY",
    .data_diskette_esc_cancels = false,
};

// The data diskette prompt ends in three blanks more than the menu's, so the two texts are not
// interchangeable.
inline const ProgramTraits plotter{
    .frame_shows_message = false,
    .cancel_blanks = plotter_cancel_blanks,
    .cancel_hides_cursor = false,
    .confirm_removes_f2_prompt = false,
    .entry_touches = plotter_entry_touches,
    .entry_finish_blanks_message = false,
    .offer_resets_listed = true,
    .directory_request = DirectoryRequest::ask_while_prompt_unlisted,
    .data_diskette_prompt = " INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY   ",
    .data_diskette_esc_cancels = true,
};

}  // namespace test_traits

// Hands out a reference to an inline constant that lives for the whole program, so a framework can
// hold on to it. Any kind but menu gets the plotter's set.
inline const ProgramTraits& traits_of(ProgramKind kind) {
  return kind == ProgramKind::menu ? test_traits::menu : test_traits::plotter;
}

}  // namespace quillet
