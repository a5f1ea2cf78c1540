// The rewriting of one drawing command string by the resolution conversion: the old-format
// upgrade and its circle adjustment, the diagonal moves, the horizontal distances, the circle
// and the start point, colour 1 for high resolution, and the template record patch. Pure
// functions on bytes, safe on damaged strings (fields cut short, no digits where digits belong).
// Positions in comments count from 1, as in the file layouts.
#pragma once

#include <string>
#include <string_view>

#include "menu/conversion/conversion_kinds.h"

namespace quillet::menu {

// A number for a fixed field of `width` digits: its number text, held to the largest value the
// field can show (a radius of 1200 is written 999), since a longer text would shift every later
// field of the string.
std::string field_number_text(long v, int width);
// A real for a fixed field (the aspect of a circle): its number text with as many decimals as
// the field has room for, rounded; "9999" for a value too large for the field.
std::string field_real_text(float v, int width);

// Old-format circle adjustment, for a string with a "Z": the leading style prefix (characters
// 12-19) is put before the circle, or replaces the style prefix standing right before it, or
// "C1S002A0" goes before a circle that starts the command text; the radius is then brought to
// full scale (times 4 over the prefix's scale digits; a scale of "000" leaves it).
std::string adjust_old_circle(std::string s);
// Old format to new: the group number in four digits and "000" at characters 13-15.
std::string upgrade_old_format(std::string_view s);
// String preparation: old-format strings adjusted and upgraded; in drawings the long circle
// block compacted.
std::string prepare_string(std::string s, const ConversionKind& kind);

// Each "E", "F", "G", "H" move of n becomes the relative move "M+n,-n", "M+n,+n", "M-n,+n",
// "M-n,-n".
void replace_diagonal_moves(std::string& s);
// The distance behind "L", "R", "M+", "M-" and a bare "M" followed by a digit (an unsigned
// relative move) times the scale, rounded; the y part of a relative move stays.
void scale_horizontal_distances(std::string& s, float scale);
// The first circle block: aspect divided by the scale; the radius scaled when the aspect was and
// stays below 1 (the default aspect 0 among them). `compact`: the 17-character form of drawings,
// else the long form of templates. A block cut short is left as it is.
void scale_circle(std::string& s, float scale, bool compact);
// The start point x (characters 7-9) times the scale, rounded.
void scale_start_point(std::string& s, float scale);
// Rescaling of one string: diagonal moves, horizontal distances, circle, start point.
void rescale_string(std::string& s, const ConversionKind& kind);

// Colour 1 for high resolution: the colour digit of every style prefix of the command text
// (from character 16 up to the circle block) and the circle's colour digit. Paint strings are
// left alone.
void force_colour_1(std::string& s, bool compact);

// The template patch of a full output record whose group number (characters 1-4) is below 100:
// kind 3 puts "488" at characters 47-49 and "536" at 113-115, kind 4 "244" at 44-46 and "268"
// at 102-104. A field the record does not reach is not written.
void patch_template_record(std::string& record, const ConversionKind& kind);

}  // namespace quillet::menu
