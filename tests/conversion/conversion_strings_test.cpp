// The rewriting of single drawing command strings, as tables of strings in and out.
#include "menu/conversion/conversion_strings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quillet::menu {
namespace {

// One string through preparation, rescaling and (to high resolution) colour 1, as the engine
// takes it; the group renumbering is the file's and is tested there.
std::string convert(int kind, const std::string& s) {
  const ConversionKind& k = conversion_kind(kind);
  // Preparation comes first: it brings old strings to the 15-character head and the circles of
  // drawings to the compact form, and the steps after it work by position.
  std::string out = prepare_string(s, k);
  rescale_string(out, k);
  // Kinds 1 and 3 go to high resolution, 2 and 4 to medium, where colours are kept.
  if (k.to_high) force_colour_1(out, k.drawing);
  return out;
}

struct Case {
  const char* what;
  int kind;
  std::string in;
  std::string out;
};

// Start x is characters 7 to 9 and the commands start at character 16. Halves go to the even
// number: R5 gives 2, L7 gives 4, R1 gives 0. A diagonal becomes a relative move with only its x
// part scaled, so F3 gives M+6,+3. A start x of 600 would be 1200 and is held at 999.
TEST(ConversionStrings, MovesAndDistances) {
  const std::vector<Case> cases = {
      {"diagonal becomes relative, distances and start x doubled, colour 1", 1,
       "000101100050000C2S004A0R10E5", "000101200050000C1S004A0R20M+10,-5"},
      {"F G H in their directions", 1, "000101010020000C1S004A0F3G4H5",
       "000101020020000C1S004A0M+6,+3M-8,+4M-10,-5"},
      {"halves go to the even whole number", 2, "000101101020000C1S004A0R5L7R1",
       "000101050020000C1S004A0R2L4R0"},
      {"U and D, and the y part of a relative move, stay", 1,
       "000101010020000C1S004A0U5D7M+3,-4M-2,+6", "000101020020000C1S004A0U5D7M+6,-4M-4,+6"},
      {"a move letter ending the string stays behind the distance", 1,
       "000101010020000C1S004A0R12U", "000101020020000C1S004A0R24U"},
      {"a distance running to the end of the string", 2, "000101010020000C1S004A0L12",
       "000101005020000C1S004A0L6"},
      {"five digits are scaled", 1, "000101010020000C1S004A0R12345U",
       "000101020020000C1S004A0R24690U"},
      {"six digits stop the key: its later moves stay", 1, "000101010020000C1S004A0R123456UR5L2",
       "000101020020000C1S004A0R123456UR5L4"},
      {"an unsigned relative move has its x part scaled", 1, "000101010020000C1S004A0M5,3U1",
       "000101020020000C1S004A0M10,3U1"},
      {"a move key with nothing behind it is left", 1, "000101010020000C1S004A0U2R",
       "000101020020000C1S004A0U2R"},
      {"the first command letter is never a key", 1, "000101010020000R2", "000101020020000R2"},
      {"medium start x beyond the field is held to 999", 1, "000101600020000C1S004A0U1",
       "000101999020000C1S004A0U1"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.kind, c.in), c.out) << c.what;
}

// Forcing works on each prefix in the command text, not just the leading one, and on the digit
// behind a circle's radius: in Z0253 the radius is 025 and the colour 3, giving Z0501. A string
// whose commands start with P is left alone, and the C3 inside it too.
TEST(ConversionStrings, ColourOneForHighResolution) {
  const std::vector<Case> cases = {
      {"every style prefix of the command text, none in characters 1-15", 1,
       "0001C1010020000C2S004A0R5C3S004A0U5", "0001C1020020000C1S004A0R10C1S004A0U5"},
      {"the circle's colour digit, and the prefix before it", 1,
       "000101010020000C2S004A0Z0253000000000000", "000101020020000C1S004A0Z0501000000000000"},
      {"paint strings keep their colours", 1, "000101010020000P2S004A0R5C3",
       "000101020020000P2S004A0R10C3"},
      {"to medium resolution colours stay", 2, "000101010020000C2S004A0R4C3S004A0U5",
       "000101005020000C2S004A0R2C3S004A0U5"},
      {"templates: the long block's colour digit", 3,
       "005001010020000C2S004A0Z0000,0000,025,2,0000,0000,0000",
       "005001020020000C1S004A0Z0000,0000,050,1,0000,0000,0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.kind, c.in), c.out) << c.what;
}

// A compact circle block: radius, colour digit, start and end angles 0, aspect.
std::string circle(const std::string& radius, char colour, const std::string& aspect) {
  // The fields have no separators and are found by width: Z, three for the radius, one for the
  // colour, four for each angle and four for the aspect, 17 in all. An argument of another width
  // would shift what follows it.
  return "Z" + radius + colour + "0000" + "0000" + aspect;
}

// Going to high halves the aspect and going to medium doubles it; the radius is rescaled for some
// aspects only. To high, at 00.5 it goes from 025 to 050, at 1.50 it stays 025, and aspect 0
// counts as below 1. Compacting a long block drops its first two fields and the text behind it.
TEST(ConversionStrings, Circles) {
  const std::string p = "C1S004A0";
  const std::vector<Case> cases = {
      {"aspect 0: stays four zeros, radius doubled", 1,
       "000101010020000" + p + circle("025", '1', "0000"),
       "000101020020000" + p + circle("050", '1', "0000")},
      {"aspect below 1 halved, radius doubled", 1,
       "000101010020000" + p + circle("025", '1', "00.5"),
       "000101020020000" + p + circle("050", '1', "0.25")},
      {"aspect 1.5 halved: radius stays", 1, "000101010020000" + p + circle("025", '1', "1.50"),
       "000101020020000" + p + circle("025", '1', "0.75")},
      {"aspect .5 doubled to 1: radius stays", 2,
       "000101010020000" + p + circle("025", '1', "0.50"),
       "000101005020000" + p + circle("025", '1', "0001")},
      {"aspect 0 to medium: radius halved, the half to even", 2,
       "000101010020000" + p + circle("025", '1', "0000"),
       "000101005020000" + p + circle("012", '1', "0000")},
      {"an aspect with more digits than the field is rounded into it", 1,
       "000101010020000" + p + circle("025", '1', ".333"),
       "000101020020000" + p + circle("050", '1', ".167")},
      {"an aspect too large for the field is held to 9999", 2,
       "000101010020000" + p + circle("025", '1', "9999"),
       "000101005020000" + p + circle("025", '1', "9999")},
      {"a radius beyond three digits is held to 999", 1,
       "000101010020000" + p + circle("600", '1', "0000"),
       "000101020020000" + p + circle("999", '1', "0000")},
      {"a long block in a drawing is compacted first", 1,
       "000101010020000C2S004A0Z1111,2222,025,3,0001,0002,0000XYZ",
       "000101020020000C1S004A0Z0501000100020000"},
      {"a block cut short is left as it is", 1, "000101010020000C2S004A0Z025",
       "000101020020000C1S004A0Z025"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.kind, c.in), c.out) << c.what;
}

// Old strings have a three-digit group and no 000 before the commands: 00201010050 becomes
// 000201010050000, and then start x 010 is halved to 005. A circle's radius also takes in the
// scale digits: with S002, 025 doubles and halves back to 025; with S008 it halves twice to 006.
TEST(ConversionStrings, OldFormatUpgrade) {
  const std::string block = "Z0000,0000,025,2,0000,0000,0000";
  const std::vector<Case> cases = {
      {"four-digit group and 000 at 13-15", 2, "00201010050C1S004A0R10",
       "000201005050000C1S004A0R5"},
      {"a circle starting the text gains C1S002A0 and twice its radius", 2, "00101010050" + block,
       "000101005050000C1S002A0Z0252000000000000"},
      {"the leading prefix replaces the one right before the circle", 2,
       "00101010050C2S002A0R6C3S008A0" + block,
       "000101005050000C2S002A0R3C2S002A0Z0252000000000000"},
      {"otherwise the leading prefix is put before the circle", 2, "00101010050C2S008A0R6" + block,
       "000101005050000C2S008A0R3C2S008A0Z0062000000000000"},
      {"scale digits 000 leave the radius", 2, "00101010050C2S000A0R6" + block,
       "000101005050000C2S000A0R3C2S000A0Z0122000000000000"},
      {"templates keep the long form", 4, "00101010050" + block,
       "000101005050000C1S002A0Z0000,0000,025,2,0000,0000,0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.kind, c.in), c.out) << c.what;
}

// The one-pass rescaling of ordinary strings gives what the key-by-key scans give, on many
// strings made of the characters that matter (keys, digit runs around six long, "," "+" "-").
TEST(ConversionStrings, OnePassRescalingMatchesTheScans) {
  // A fixed seed, so that a failing string comes up again on the next run.
  std::mt19937 random(12);
  // Adjacent pieces join, so digit runs longer than six and keys with nothing behind them can come
  // up too.
  const std::string pieces[] = {"E", "F",  "G",     "H",      "L", "R",  "M", "M+", "M-",
                                "U", "D",  "C",     "Z",      "X", ",",  "+", "-",  "0",
                                "7", "12", "99999", "123456", "5", "31", "8"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 14);
  for (int n = 0; n < 20000; ++n) {
    // Start x 123 is odd, so halving it also tests the rounding.
    std::string s = "000101123045000C2S004A0";
    for (int k = length(random); k > 0; --k) s += pieces[pick(random)];
    for (int kind : {1, 2, 3, 4}) {
      const ConversionKind& k = conversion_kind(kind);
      std::string scans = s;
      // Goes first because it is given no scale: E5 is written as a relative move with x 5, and to
      // high resolution the next scan makes that 10. The other way round the new moves would stay
      // unscaled.
      replace_diagonal_moves(scans);
      scale_horizontal_distances(scans, scale_factor(k));
      scale_circle(scans, scale_factor(k), k.drawing);
      scale_start_point(scans, scale_factor(k));
      std::string one_pass = s;
      rescale_string(one_pass, k);
      ASSERT_EQ(one_pass, scans) << s << " kind " << kind;
    }
  }
}

// A number too large is held to nines, and a real too small for the field gives zeros. Reals use
// the four places they have: 1/3 drops its leading zero to keep three digits, 0.25 fits as it is,
// and 1234.5 has no room for a fraction.
TEST(ConversionStrings, FieldNumbers) {
  EXPECT_EQ(field_number_text(7, 3), "007");
  EXPECT_EQ(field_number_text(1200, 3), "999");
  EXPECT_EQ(field_real_text(0.25f, 4), "0.25");
  EXPECT_EQ(field_real_text(0.0f, 4), "0000");
  EXPECT_EQ(field_real_text(1.0f / 3.0f, 4), ".333");
  EXPECT_EQ(field_real_text(2.0f / 3.0f, 4), ".667");
  EXPECT_EQ(field_real_text(12.345f, 4), "12.3");
  EXPECT_EQ(field_real_text(1234.5f, 4), "1234");
  EXPECT_EQ(field_real_text(0.0002f, 4), "0000");
  EXPECT_EQ(field_real_text(20000.0f, 4), "9999");
}

// High fields are at offsets 46 and 112, medium ones at 43 and 101, three characters each, written
// over what was there so that the record keeps its length.
TEST(ConversionStrings, TemplatePatch) {
  const std::string record(200, 'x');
  std::string high = "0050" + record.substr(4);
  patch_template_record(high, conversion_kind(3));
  EXPECT_EQ(high.substr(46, 3), "488");
  EXPECT_EQ(high.substr(112, 3), "536");
  EXPECT_EQ(high.substr(0, 46) + high.substr(49, 63) + high.substr(115),
            ("0050" + record.substr(4)).substr(0, 46) + record.substr(49, 63) + record.substr(115));
  // Group 99 is the last that is patched; 0100 below is left as it is.
  std::string medium = "0099" + record.substr(4);
  patch_template_record(medium, conversion_kind(4));
  EXPECT_EQ(medium.substr(43, 3), "244");
  EXPECT_EQ(medium.substr(101, 3), "268");
  EXPECT_EQ(medium.size(), 200u);

  // Group 100 and beyond, and drawings, are not patched; a field the record does not reach is
  // not written (the record never grows).
  for (const auto& [text, kind] : std::vector<std::pair<std::string, int>>{
           {"0100" + record.substr(4), 3}, {"0050" + record.substr(4), 1}}) {
    std::string r = text;
    patch_template_record(r, conversion_kind(kind));
    EXPECT_EQ(r, text);
  }
  // 64 characters: the field at 46 fits and the one at 112 is skipped.
  std::string short_record = "0050" + std::string(60, 'y');
  patch_template_record(short_record, conversion_kind(3));
  EXPECT_EQ(short_record, "0050" + std::string(42, 'y') + "488" + std::string(15, 'y'));
  // 44 characters end before offset 46, so neither field is written.
  std::string shorter = "0050" + std::string(40, 'y');
  patch_template_record(shorter, conversion_kind(3));
  EXPECT_EQ(shorter, "0050" + std::string(40, 'y'));
}

}  // namespace
}  // namespace quillet::menu
