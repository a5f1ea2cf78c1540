// Drawing-name entry (and the plotter's page-number entry), the directory offer and listing, and
// the two data-disk prompts.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/framework.h"

namespace quillet {

// Which drive a typed drive prefix changes and which remembered name an empty entry restores.
// The plotter program only ever enters drawings.
enum class EntryKind { drawing, template_name };

// Name mode: a drawing or template name. Page mode: the plotter's starting page, two digits.
enum class EntryMode { name, page };

// One pattern of a directory listing: the drawing drive or the template drive, then a wildcard.
enum class ListDrive { drawing, template_drive };
struct ListPattern {
  ListDrive drive;
  std::string_view wildcard;  // "*.P01"
};
// Patterns listed one after the other; the first that finds nothing (or cannot be read) ends
// its group, and the listing goes on with the next group.
struct ListGroup {
  std::span<const ListPattern> patterns;
};
struct ListingPlan {
  std::span<const ListGroup> groups;
};

namespace listing {
// The plotter program: "*.P01" on the drawing drive.
extern const ListingPlan drawings;
// Drawings, then templates ("*.DGM", and "*.CLR" only when some "*.DGM" was found).
extern const ListingPlan drawings_and_templates;
// Templates alone ("*.DGM", then "*.CLR" as above).
extern const ListingPlan templates;
// The menu program's listing by the main-menu option being carried out (2 drawings and
// templates, 3 drawings, 4 templates, 6 by conversion kind: 1-2 drawings, 3-4 templates).
// Any other option lists drawings.
ListingPlan for_menu_option(int option, int conversion_kind);
}  // namespace listing

// What the name entry works on besides the screen: the drives and remembered names of the
// program, owned by the caller. Drives are 2 characters ("B:"), names 8, blank-filled.
struct NameSetup {
  std::string drawing_drive = "A:";
  std::string template_drive = "A:";
  std::string remembered_drawing;
  std::string remembered_template;
  // Menu program: the kind of name being entered. It also names the drive that check_data_disk
  // asks for, so a template conversion sets template_name.
  EntryKind kind = EntryKind::drawing;
  // Menu program: while a file conversion is set up, an entry of a drive alone gives "".
  bool conversion_setup = false;
  // What list_directory lists.
  ListingPlan listing = listing::drawings;
};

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
// first. A pattern that finds nothing, or a drive that is not ready or cannot be read, ends its
// group quietly; so does any other failure of the listing (a drive text that names no drive,
// as a damaged control record can hand over), which never reaches the program's handler.
void list_directory(Framework& fw, const NameSetup& setup);

// The prompt to put the data diskette into drive A before a listing; waits for a key or a
// touch below row 10 in columns 6-24. Esc cancels in the plotter program only.
void wait_for_data_diskette(Framework& fw);

// The prompt after a drive was not ready: names the drive of the setup's entry kind and waits
// for a key or a touch on rows 22-24, columns 2-14. Esc cancels.
void check_data_disk(Framework& fw, const NameSetup& setup);

}  // namespace quillet
