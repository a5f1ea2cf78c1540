// The menu program's failure rules. A chain that cannot start goes back to the dispatch, which
// says so; a listing that fails ends quietly; a disk failure with the control record or anywhere
// else shows its message on a fresh main menu; anything else ends the program with a report.
#include "menu/failure_table.h"

#include <string>

#include "common/name_entry.h"
#include "menu/conversion/conversion_menu_screen.h"

namespace quillet::menu {

namespace {

using platform::FailureKind;

constexpr KindSet missing_or_unreadable{FailureKind::file_not_found, FailureKind::not_ready,
                                        FailureKind::media_error};
constexpr KindSet drive_trouble{FailureKind::not_ready, FailureKind::media_error};

// The disk filled while a converted file was written: every file of the conversion is closed,
// the unfinished converted file goes (only its temporary file: an earlier file of its name
// stays as it was), and the old path's and the work area's rows are blanked for the menu.
void tidy_after_disk_full(FailureContext& c, const platform::HostFailure&) {
  if (c.conversion != nullptr) c.conversion->engine.close_all_files();
  auto& screen = c.fw.screen();
  screen.locate(4, 10);
  screen.print(std::string(70, ' '));
  screen.locate(6, 1);
  screen.print(std::string(1120, ' '));
}

// The file to convert could not be opened: ask for the data disk in the drive of the old path
// (the new-name entry may have changed the drive since), then the opening is tried again. Esc
// there runs the program's Esc cancel.
void ask_for_data_disk(FailureContext& c, const platform::HostFailure&) {
  NameSetup setup = c.fw.names();
  if (c.conversion != nullptr) {
    const std::string drive = c.conversion->engine.old_path().substr(0, 2);
    setup.drawing_drive = drive;
    setup.template_drive = drive;
  }
  check_data_disk(c.fw, setup);
}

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
    // --- the file conversion (keep these rows together) ---
    // The disk filled while a converted file was written: the FILE CONVERSION MENU again.
    {{FailureKind::disk_full},
     &conversion_steps::write_converted_file,
     conversion_messages::out_of_space,
     MessageStyle::blinking,
     tidy_after_disk_full,
     Place::conversion_menu},
    // The drive was not ready, or the disk unreadable, when the file to convert was opened: the
    // data-disk prompt, then the opening again.
    {drive_trouble,
     &conversion_steps::open_file_to_convert,
     {},
     MessageStyle::none,
     ask_for_data_disk,
     Place::conversion_open},
    // --- end of the file conversion's rows ---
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
