// The current names and drives of a program and how a directory listing is laid out: the one
// copy every screen and the name entry work on.
#pragma once

#include <span>
#include <string>
#include <string_view>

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
}  // namespace listing

// What the name entry works on besides the screen: the drives and remembered names of the
// program. Each program has one, owned by its Framework (Framework::names()), so every screen
// sees the drives the last entry set. Drives are 2 characters ("B:"), names 8, blank-filled.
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

}  // namespace quillet
