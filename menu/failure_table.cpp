// The menu program's failure rules. A chain that cannot start goes back to the dispatch, which
// says so; a listing that fails ends quietly; a disk failure with the control record or anywhere
// else shows its message on a fresh main menu; anything else ends the program with a report.
#include "menu/failure_table.h"

namespace quillet::menu {

namespace {

using platform::FailureKind;

constexpr KindSet missing_or_unreadable{FailureKind::file_not_found, FailureKind::not_ready,
                                        FailureKind::media_error};

const Rule rules[] = {
    // The program to chain to is not on the default drive, or the drive cannot be read.
    {missing_or_unreadable,
     &steps::start_program,
     {},
     MessageStyle::none,
     nullptr,
     Place::end_of_chaining_step},
    // The drawing listing fails: the template listing goes on as if it had ended.
    {missing_or_unreadable,
     &steps::list_drawing_files,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::drawing_listing_ended},
    // The template listing fails: the listing ends; a "*.CLR" listing still to come is skipped.
    {missing_or_unreadable,
     &steps::list_template_files,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::directory_listing_ended},
    // Any other failure of a listing (a drive text that names no drive, as a damaged control
    // record can hand over) ends it just as quietly: a listing never ends the program.
    {KindSet::any(),
     &steps::list_drawing_files,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::drawing_listing_ended},
    {KindSet::any(),
     &steps::list_template_files,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::directory_listing_ended},
    {{FailureKind::disk_full},
     &steps::write_control_record,
     control_record_full_message,
     MessageStyle::blinking,
     nullptr,
     Place::main_menu_from_scratch},
    {{FailureKind::write_protected},
     nullptr,
     write_protected_message,
     MessageStyle::blinking,
     nullptr,
     Place::main_menu_from_scratch},
    {{FailureKind::not_ready, FailureKind::media_error},
     nullptr,
     not_ready_message,
     MessageStyle::blinking,
     nullptr,
     Place::main_menu_from_scratch},
    // Anything else ends the program with a report of the failure.
    {KindSet::any(), nullptr, {}, MessageStyle::none, nullptr, NotHandled{}},
};

}  // namespace

std::span<const Rule> failure_rules() { return rules; }

}  // namespace quillet::menu
