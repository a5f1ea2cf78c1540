// The four conversion kinds: what each converts, from which extension to which, on which drive,
// and the texts the FILE CONVERSION MENU shows for it.
#pragma once

#include <string_view>

namespace quillet::menu {

struct ConversionKind {
  int number;                    // 1 to 4
  int menu_row;                  // the option's row on the FILE CONVERSION MENU
  std::string_view option_text;  // after the full block
  std::string_view heading;      // on row 2 while converting
  bool drawing;                  // a drawing (page row files) or a template (one file)
  bool to_high;                  // medium to high resolution
  std::string_view old_extension;
  std::string_view new_extension;
};

inline constexpr ConversionKind conversion_kinds[] = {
    {1, 6, " 1 MEDIUM RESOLUTION DRAWING TO HIGH RESOLUTION", "CONVERT MEDIUM DRAWING TO HIGH",
     true, true, ".P01", ".P01"},
    {2, 8, " 2 HIGH RESOLUTION DRAWING TO MEDIUM RESOLUTION", "CONVERT HIGH DRAWING TO MEDIUM",
     true, false, ".P01", ".P01"},
    {3, 10, " 3 MEDIUM RESOLUTION TEMPLATE TO HIGH RESOLUTION", "CONVERT MEDIUM TEMPLATE TO HIGH",
     false, true, ".CLR", ".DGM"},
    {4, 12, " 4 HIGH RESOLUTION TEMPLATE TO MEDIUM RESOLUTION", "CONVERT HIGH TEMPLATE TO MEDIUM",
     false, false, ".DGM", ".CLR"},
};

// The kind of number 1 to 4 (any other number gives kind 1; callers check the range first).
inline const ConversionKind& conversion_kind(int number) {
  return conversion_kinds[(number >= 1 && number <= 4) ? number - 1 : 0];
}

// Every horizontal distance is multiplied by 2 going to high resolution and by .5 going back.
inline float scale_factor(const ConversionKind& kind) { return kind.to_high ? 2.0f : 0.5f; }

}  // namespace quillet::menu
