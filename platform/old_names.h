// The old system's file names: an old path taken apart into its drive and its host name, names
// compared without regard to case, and the wildcards of a listing. Pure functions of the text.
#pragma once

#include <string>
#include <string_view>

namespace quillet::platform {

// The drive an old path names: the default drive (no prefix), a drive letter, or a prefix whose
// first character is not a letter ("1:HOUSE", "!:X"), which is a drive that is never ready.
struct OldDrive {
  enum class Kind { default_drive, letter, not_a_letter };
  Kind kind = Kind::default_drive;
  char letter = 0;  // the prefix's first character, in capitals when it is a letter; 0 without
};

// Takes a drive prefix ("B:", a character and ":") off the front of `text`.
OldDrive take_drive(std::string_view& text);

// An old path taken apart: "B:HOUSE   .P01" gives drive B and the name "HOUSE.P01".
struct OldPath {
  OldDrive drive;
  // The name with the blank fill of name and extension removed; empty when it can name no host
  // file in its drive's directory: nothing left, a name beginning with "." ("." "..", a blank
  // name with an extension, a hidden host file), or a "/" or NUL in it. Every other byte,
  // "\" among them, is an ordinary character of a host name.
  std::string name;
};
OldPath parse_old_path(std::string_view old_path);

// The wildcard a listing pattern's name part stands for: the blank fill removed, "*.*" for an
// empty one; empty when the pattern can match no host file (a "/" or NUL in it).
std::string listing_wildcard(std::string_view name_part);

// Whether a file name matches a wildcard pattern the way the old system matched them: * and ?
// without regard to case, name and extension matched apart.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Names compared and shown the old way: a to z in capitals, every other byte as it is.
char capital(char c);
std::string capitals(std::string_view s);
bool same_ignoring_case(std::string_view a, std::string_view b);

}  // namespace quillet::platform
