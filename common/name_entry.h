// Drawing-name entry (and the plotter's page-number entry), the directory offer and listing, and
// the two data-disk prompts.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/framework.h"
#include "common/names.h"

namespace quillet {

// Both data drives are drive A ("A:" or "a:" each): the data diskette and the program disk
// share the drive, so the user swaps them.
bool both_drives_a(const NameSetup& setup);

struct NameEntry {
  std::string entry;  // name mode: normalised (8 characters, or "" / the remembered name)
  int length = 0;     // the name's length without a drive prefix; 0 for an empty entry
};

// Reads one entry at the cursor, which the caller has placed and made visible. Keys are checked
// one by one (a refused key shows its message blinking until the next key); Enter, or a touch
// on the program's finish areas, ends the entry; F2 (or the program's F2 area) in name mode
// asks for the directory. In name mode the entry comes back normalised: a drive prefix goes to
// the drive of the entry kind, the name is cut to 8 and blank-filled to 8, and a drive alone
// gives the remembered name with length 0. In page mode it comes back as typed.
NameEntry enter_name(Framework& fw, NameSetup& setup, EntryMode mode = EntryMode::name);

// The F2 prompt on row 8 when both drives are drive A, otherwise the listing at once.
void offer_directory(Framework& fw, NameSetup& setup);

// Lists the names that match the setup's listing plan from row 6, column 1: five names to a
// row in fields of 16 columns, each pattern starting on a new row, never past row 19 (when the
// names do not fit, the last field says how many more there are). The rows 6-19 are blanked
// first. A pattern that finds nothing ends its group. A failure of the listing goes to the
// program's failure rules with the step steps::list_drawing_files or list_template_files; the
// rules end the listing quietly by continuing at FrameworkPlace::drawing_listing_ended (the
// template listing goes on) or FrameworkPlace::directory_listing_ended (the listing ends), and
// the names found before the failure are shown.
void list_directory(Framework& fw, const NameSetup& setup);

// The prompt to put the data diskette into drive A before a listing; waits for a key or a
// touch below row 10 in columns 6-24. Esc cancels in the plotter program only.
void wait_for_data_diskette(Framework& fw);

// The prompt after a drive was not ready: names the drive of the setup's entry kind and waits
// for a key or a touch on rows 22-24, columns 2-14. Esc cancels.
void check_data_disk(Framework& fw, const NameSetup& setup);

}  // namespace quillet
