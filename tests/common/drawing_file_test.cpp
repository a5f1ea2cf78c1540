// Tests of the drawing-file layout: paths, header, string formats, record scan and packing,
// circle compaction and text records, including damaged input.
#include "common/drawing_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillet {
namespace {

// A one-character std::string, so that test records can be joined with + from a string, a
// separator and the next string.
const std::string sep(1, string_separator);

// A drawing string of exactly n characters (n >= 1), made of non-blank, non-separator bytes.
std::string string_of(std::size_t n, char fill = 'R') {
  // The stem is 16 characters long, and the fill shows only behind it: string_of(20, 'A') is the
  // stem and "AAAA", string_of(12) is the stem cut to "0001A1100050", and string_of(16, 'C') is
  // the bare stem. Strings that must differ from each other need n above 16 or different lengths.
  std::string s = "0001A1100050000C";
  s.resize(n, fill);
  return s.substr(0, n);
}

// Position 1 is the first character. A count that runs past the end is clipped, so position 5 with
// count 10 gives "EF"; a start of 0 or beyond the end gives an empty string instead of an error.
TEST(CharAccess, PositionsFromOneAndNothingBeyondTheEnd) {
  EXPECT_EQ(chars_at("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(chars_at("ABCDEF", 5, 10), "EF");
  EXPECT_EQ(chars_at("ABCDEF", 7, 1), "");
  EXPECT_EQ(chars_at("ABCDEF", 0, 3), "");
  EXPECT_EQ(chars_at("ABCDEF", 3), "CDEF");
  EXPECT_EQ(char_at("ABC", 3), 'C');
  // A missing character reads as NUL, so a caller cannot tell it from a NUL byte that the record
  // really holds.
  EXPECT_EQ(char_at("ABC", 4), '\0');
  EXPECT_EQ(char_at("ABC", 0), '\0');
  EXPECT_EQ(blank_filled("AB", 4), "AB  ");
  // The fill also cuts: the result has exactly the width asked for, whether the input was shorter
  // or longer.
  EXPECT_EQ(blank_filled("ABCDEF", 4), "ABCD");
}

// The drive takes 2 characters, the name exactly 8, then come the point and three characters of
// extension, 14 in all. The fixed width of the name is what lets path_digits and with_path_digits
// find the digits by position alone.
TEST(Paths, DriveBlankFilledNameAndExtension) {
  EXPECT_EQ(page_row_path("B:", "HOUSE", "01"), "B:HOUSE   .P01");
  EXPECT_EQ(text_file_path("B:", "HOUSE", "01"), "B:HOUSE   .T01");
  EXPECT_EQ(template_path("A:", "MENU", Resolution::medium), "A:MENU    .CLR");
  EXPECT_EQ(template_path("A:", "MENU", Resolution::high), "A:MENU    .DGM");
  EXPECT_EQ(page_row_path("B:", "TUTORIAL", "12"), "B:TUTORIAL.P12");
  EXPECT_EQ(page_row_path("B:", "TOOLONGNAME", "01"), "B:TOOLONGN.P01");  // cut to 8
  EXPECT_EQ(page_row_path("B:", "HOUSE   ", "01"), "B:HOUSE   .P01");     // already filled
  EXPECT_EQ(page_row_path("B:", "HOUSE", "01").size(), 14u);
}

TEST(Paths, PageRowDigitsStandAtCharacters13And14) {
  EXPECT_EQ(page_row_text(1), "01");
  EXPECT_EQ(page_row_text(9), "09");
  EXPECT_EQ(page_row_text(10), "10");
  EXPECT_EQ(page_row_text(99), "99");
  // Outside 1 to 99 there is no two-digit form, so the result is empty rather than one character
  // or three, which would break the 14-character path.
  EXPECT_EQ(page_row_text(0), "");
  EXPECT_EQ(page_row_text(100), "");
  EXPECT_EQ(page_row_text(-1), "");

  EXPECT_EQ(path_digits("B:HOUSE   .P07"), "07");
  // This path stops at character 12, so neither digit is present and the result is empty.
  EXPECT_EQ(path_digits("B:HOUSE   .P"), "");
  EXPECT_EQ(path_digits(""), "");
  EXPECT_EQ(with_path_digits("B:HOUSE   .P01", "02"), "B:HOUSE   .P02");
  EXPECT_EQ(with_path_digits("B:HOUSE   .T09", page_row_text(10)), "B:HOUSE   .T10");
}

// Only the first two characters decide, and only in upper case. "CH" alone is enough, nothing
// behind it is checked, and a drawing string that starts with digits is no header.
TEST(Header, RecognisedByCmOrChOnly) {
  const struct {
    const char* record;
    bool header;
    std::optional<Resolution> resolution;
  } cases[] = {
      {"CM140901", true, Resolution::medium},
      {"CH140000", true, Resolution::high},
      {"CH", true, Resolution::high},
      {"cm140901", false, std::nullopt},
      {"CX140901", false, std::nullopt},
      {"C", false, std::nullopt},
      {"", false, std::nullopt},
      {"0011100050C1S004A0", false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_header(c.record), c.header) << c.record;
    EXPECT_EQ(header_resolution(c.record), c.resolution) << c.record;
  }
}

TEST(Header, Version13MovesEveryFieldOneToTheRight) {
  // Version 1.3: field of character 6 at 5, palette at 6, drawing area at 8; the old record is
  // 255 long and its last character drops off.
  std::string old = blank_filled(
      "CM13"
      "9"
      "7"
      "1"
      "1",
      255);
  // Two different marks at the very end show what the shift does there: one has to move up a
  // place, the other has to go.
  old[253] = 'Y';  // character 254
  old[254] = 'X';  // character 255
  ASSERT_TRUE(is_version_13(old));
  const std::string header = normalise_version_13(old);
  ASSERT_EQ(header.size(), 255u);
  // "CM" stays, "13" becomes "140", and the rest follows: "CM13" + "9711" turns into "CM140" +
  // "9711". One character more in front moves everything behind it by one.
  EXPECT_EQ(header.substr(0, 9), "CM1409711");
  EXPECT_EQ(palette_digit(header), '7');
  EXPECT_EQ(area_digit(header), '1');
  EXPECT_EQ(palette_value(header), 7);
  EXPECT_EQ(area_value(header), 1);
  // The mark from index 253 now stands at index 254, so the shift reaches to the end of the record
  // and not just over the named fields.
  EXPECT_EQ(header[254], 'Y');
  EXPECT_EQ(header.find('X'), std::string::npos);
  // normalised_header has to recognise the version by itself and give the same record as the
  // direct call.
  EXPECT_EQ(normalised_header(old), header);
}

TEST(Header, NormalisationIsSafeOnShortAndDamagedRecords) {
  // Missing characters count as blanks. "CM13" has nothing behind the version, so the rest is
  // fill; the empty record even gets two blanks where "CM" would stand.
  EXPECT_EQ(normalise_version_13("CM13"), blank_filled("CM140", 255));
  EXPECT_EQ(normalise_version_13(""), blank_filled("  140", 255));
  EXPECT_EQ(normalise_version_13(std::string(300, '\xff')).size(), 255u);
  // A header of the current version is kept as it is, blanks and all.
  const std::string current = blank_filled("CM14091100", 255);
  EXPECT_FALSE(is_version_13(current));
  EXPECT_EQ(normalised_header(current), current);
  // Digits missing or damaged read as 0.
  EXPECT_EQ(palette_value("CM1409"), 0);
  EXPECT_EQ(area_value(std::string("CM14091\xff\xff", 9)), 0);
  // The digit functions report a missing character as NUL, while the value functions turn missing
  // or damaged characters into 0, so only the former can tell "absent" from the digit 0.
  EXPECT_EQ(palette_digit("CM"), '\0');
  EXPECT_EQ(palette_value(blank_filled("CH140000", 255)), 0);
  EXPECT_EQ(area_value(blank_filled("CM14091110", 255)), 1);
}

// In "001A1100050C..." the C is character 12; in "0001A1100050000C..." character 12 is '0' and the
// C is character 16. Headers, short strings and empty ones are neither, so a false from one
// function does not mean that the other is true.
TEST(StringFormat, TwelfthOrSixteenthCharacterTellsTheGeneration) {
  const struct {
    const char* s;
    bool old_format;
    bool new_format;
  } cases[] = {
      {"001A1100050C1S004A0U10", true, false},
      {"001A1100050Z0501", true, false},
      {"001A1100050P", true, false},
      {"0001A1100050000C1S004A0U10", false, true},
      {"0001A1100050000Z05011", false, true},
      {"0001A1100050000P", false, true},
      {"CM140901", false, false},
      {"001A110005", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_old_format_string(c.s), c.old_format) << c.s;
    EXPECT_EQ(is_new_format_string(c.s), c.new_format) << c.s;
  }
}

// One row of the two tables of record scans; both loops pass record and min_length to scan_record
// and compare the result with strings.
struct ScanCase {
  const char* what;
  std::string record;
  // Applies to pieces that end at a separator. The last piece of a record is exempt, which is how
  // the 8 characters of "CM140901" pass a minimum of 16.
  std::size_t min_length;
  std::vector<std::string> strings;
};

// A record is cut at its separators, and what follows the last one runs up to its first blank.
// Anything behind that blank is lost, as c is in the case "rest ends at its first blank". A record
// with nothing but blanks gives no string at all, not an empty one.
TEST(RecordScan, SplitsRecordsIntoStrings) {
  const std::string a = string_of(20, 'A');
  const std::string b = string_of(30, 'B');
  const std::string c = string_of(16, 'C');
  const std::string full = string_of(255, 'F');
  const ScanCase cases[] = {
      {"one string of 255, no separator, no blank", full, 16, {full}},
      {"two strings, blank-filled rest", blank_filled(a + sep + b, 255), 16, {a, b}},
      {"three strings", blank_filled(a + sep + b + sep + c, 255), 16, {a, b, c}},
      {"header record: one short string, no length test",
       blank_filled("CM140901", 255),
       16,
       {"CM140901"}},
      {"last string shorter than the minimum is kept",
       blank_filled(a + sep + "Z05", 255),
       16,
       {a, "Z05"}},
      {"piece of exactly the minimum length", blank_filled(c + sep + a, 255), 16, {c, a}},
      {"all blanks", std::string(255, ' '), 12, {}},
      {"separator then blanks", blank_filled(a + sep, 255), 16, {a}},
      {"rest ends at its first blank", a + sep + b + " " + c, 16, {a, b}},
      {"short record without blank fill", a + sep + "XY", 16, {a, "XY"}},
      {"empty record", "", 12, {}},
  };
  for (const auto& sc : cases)
    EXPECT_EQ(scan_record(sc.record, sc.min_length), sc.strings) << sc.what;
}

// A piece that is too short but followed by a separator stops the scan. Strings found before it
// are kept and those after it are given up: with "ABC" between a and b only a comes back, and with
// "ABC" first nothing does. A 12-character piece passes a minimum of 12, but with 16 it also costs
// the sound string behind it.
TEST(RecordScan, ShortPieceEndsTheScanOfADamagedRecord) {
  const std::string a = string_of(20, 'A');
  const std::string b = string_of(20, 'B');
  const ScanCase cases[] = {
      {"short piece between two strings", blank_filled(a + sep + "ABC" + sep + b, 255), 16, {a}},
      {"short piece first", blank_filled("ABC" + sep + a + sep + b, 255), 16, {}},
      {"empty piece (two separators)", blank_filled(a + sep + sep + b, 255), 12, {a}},
      {"leading separator", blank_filled(sep + a, 255), 12, {}},
      {"record of separators", std::string(255, string_separator), 12, {}},
      {"minimum of the loader lets a 12-character piece through",
       blank_filled(string_of(12) + sep + a, 255),
       12,
       {string_of(12), a}},
      {"minimum of the conversion does not", blank_filled(string_of(12) + sep + a, 255), 16, {}},
  };
  for (const auto& sc : cases)
    EXPECT_EQ(scan_record(sc.record, sc.min_length), sc.strings) << sc.what;
}

TEST(RecordScan, ArbitraryBytesNeverLeaveTheRecord) {
  // NUL bytes are carried; every string is a part of the record without blank or separator.
  const std::string nul_record(255, '\0');
  EXPECT_EQ(scan_record(nul_record, 12), std::vector<std::string>{nul_record});
  std::string mixed;
  // 37 is odd, so any 256 consecutive values of i give each byte value exactly once. The longest
  // record therefore holds blanks, separators and NUL bytes at least twice each.
  for (int i = 0; i < 600; ++i) mixed.push_back(static_cast<char>((i * 37) % 256));
  // The lengths cover the empty record, both sides of the full 255 characters and a record far too
  // long.
  for (std::size_t len : {0u, 1u, 17u, 254u, 255u, 600u}) {
    const std::string record = mixed.substr(0, len);
    for (const std::string& s : scan_record(record, 12)) {
      EXPECT_FALSE(s.empty());
      EXPECT_NE(record.find(s), std::string::npos);
      EXPECT_EQ(s.find(string_separator), std::string::npos);
    }
  }
}

TEST(RecordPacking, FillsRecordsUpTo255) {
  const std::string s127 = string_of(127, 'A');
  const std::string s128 = string_of(128, 'B');
  // 127 + 1 + 127 = 255: one record, full, no blank.
  auto records = pack_records({s127, s127});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], s127 + sep + s127);
  // One character more starts a second record; both blank-filled to 255.
  records = pack_records({s127, s128});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], blank_filled(s127, 255));
  EXPECT_EQ(records[1], blank_filled(s128, 255));
  // Strings never move back into an earlier record.
  records = pack_records({s128, s128, string_of(20, 'C')});
  // 128 + 1 + 128 = 257 is too long for one record, so the second string opens a new one; there
  // 128 + 1 + 20 = 149 fits.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], blank_filled(s128 + sep + string_of(20, 'C'), 255));
  EXPECT_TRUE(pack_records({}).empty());
  // A string that cannot be stored whole gets a record of its own, cut to 255.
  records = pack_records({string_of(20), string_of(300, 'L'), string_of(20)});
  // 20 + 1 + 300 does not fit, so the long string closes the first record; cut to 255 it is full,
  // so the last string needs a third.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1], string_of(255, 'L'));
}

// Every length is at least 16, or the scan would stop at a short piece. Some lengths miss by one:
// 16 + 1 + 200 + 1 + 38 = 256, so the 38 starts a new record, and likewise the 137 behind 17 and
// 100.
TEST(RecordPacking, ScanReadsBackWhatPackingWrote) {
  std::vector<std::string> strings;
  for (std::size_t n : {16u, 200u, 38u, 255u, 17u, 100u, 137u, 16u, 16u, 254u, 60u}) {
    // The fill letter moves on with each string, so strings longer than the stem differ and a
    // swapped order would be noticed.
    strings.push_back(string_of(n, static_cast<char>('A' + strings.size())));
  }
  std::vector<std::string> read;
  for (const std::string& record : pack_records(strings)) {
    ASSERT_EQ(record.size(), 255u);
    for (std::string& s : scan_record(record, 16)) read.push_back(std::move(s));
  }
  EXPECT_EQ(read, strings);
}

// An empty packer accepts a string of any length, since otherwise an overlong one could never be
// stored. Afterwards the separator counts too: 100 + 1 + 100 = 201 characters are pending after
// two strings.
TEST(RecordPacking, PendingRecordCanBePatchedBeforeItIsTaken) {
  RecordPacker packer;
  EXPECT_TRUE(packer.empty());
  EXPECT_TRUE(packer.fits(string_of(300)));  // the first string always goes in
  packer.append(string_of(100, 'A'));
  packer.append(string_of(100, 'B'));
  EXPECT_TRUE(packer.fits(string_of(53)));  // 201 + 1 + 53 = 255
  EXPECT_FALSE(packer.fits(string_of(54)));
  // Four characters replace four, so the length that fits() reckons with stays right.
  packer.pending().replace(0, 4, "0488");
  const std::string taken = packer.take();
  EXPECT_EQ(taken.substr(0, 4), "0488");
  // take() hands over the bare 201 characters without blank fill and leaves the packer empty for
  // the next record.
  EXPECT_EQ(taken.size(), 201u);
  EXPECT_TRUE(packer.empty());
}

TEST(CircleCompaction, LongFormBecomesCompactOnlyWhenPlusFiveIsComma) {
  // Long form: Z, 4-char field, ",", 4-char field, then radius, colour, start, end, aspect
  // behind the separators at +10, +14, +16, +21, +26 (never blanks in a string).
  const std::string long_block = "Z0012,0034/050/2/1.57/3.14/0.50";
  // Guards the offsets used below: one character more or less in the literal would move the
  // separators away from +10, +14, +16, +21 and +26.
  ASSERT_EQ(long_block.size(), 31u);
  const struct {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"block alone", long_block, "Z05021.573.140.50"},
      {"prefix kept, tail dropped", "0001A1100050000C1S004A0" + long_block + "U10R5",
       "0001A1100050000C1S004A0Z05021.573.140.50"},
      {"+5 is not a comma", "0001A1100050000C1S004A0Z0012;0034/050/2/1.57/3.14/0.50",
       "0001A1100050000C1S004A0Z0012;0034/050/2/1.57/3.14/0.50"},
      {"already compact", "0001A1100050000C1S004A0Z05020000000000001U5",
       "0001A1100050000C1S004A0Z05020000000000001U5"},
      {"no circle", "0001A1100050000C1S004A0U10", "0001A1100050000C1S004A0U10"},
      {"only the first Z counts", "C1S004A0Z0502000000000000" + long_block,
       "C1S004A0Z0502000000000000" + long_block},
      {"block cut short keeps the fields present", "C1S004A0Z0012,0034/050/2/1.",
       "C1S004A0Z05021."},
      {"block ending at the comma", "C1S004A0Z0012,", "C1S004A0Z"},
      {"Z near the end", "C1S004A0Z00", "C1S004A0Z00"},
  };
  // The compact form is Z followed by the five fields without separators: "050", "2", "1.57",
  // "3.14" and "0.50" give "Z05021.573.140.50". Both 4-character fields and everything behind the
  // block are dropped. A string whose first Z has no comma at +5 comes back unchanged, even when a
  // long block follows later.
  for (const auto& c : cases) EXPECT_EQ(compact_circle(c.in), c.out) << c.what;
}

// The first two characters are the index and the rest is the text, returned with its blanks. A
// record gives no line when the index is outside 1 to 96 or when its text holds only blanks and
// NUL bytes. A NUL between visible characters stays, so that case builds its strings with an
// explicit length.
TEST(TextRecords, IndexOneTo96AndVisibleText) {
  const struct {
    const char* what;
    std::string record;
    std::optional<int> index;
    std::string text;
  } cases[] = {
      {"first line", blank_filled("01HELLO", 82), 1, blank_filled("HELLO", 80)},
      {"last line", blank_filled("96END", 62), 96, blank_filled("END", 60)},
      {"index 00", blank_filled("00HELLO", 82), std::nullopt, ""},
      {"index 97", blank_filled("97HELLO", 82), std::nullopt, ""},
      {"negative index", blank_filled("-1HELLO", 82), std::nullopt, ""},
      {"index without digits", blank_filled("  HELLO", 82), std::nullopt, ""},
      {"index of damaged bytes", "\xff\xffHELLO", std::nullopt, ""},
      {"one-digit index", blank_filled("5 X", 82), 5, blank_filled("X", 80)},
      {"all blanks", blank_filled("01", 82), std::nullopt, ""},
      {"all NUL", "01" + std::string(80, '\0'), std::nullopt, ""},
      {"NUL and blanks only", "01" + std::string(40, '\0') + std::string(40, ' '), std::nullopt,
       ""},
      {"record of the index only", "01", std::nullopt, ""},
      {"empty record", "", std::nullopt, ""},
      {"text with NUL kept", std::string("24A\0B", 5), 24, std::string("A\0B", 3)},
  };
  for (const auto& c : cases) {
    const auto line = read_text_record(c.record);
    // Must be an ASSERT: when only one side has a value, the lines below would dereference an
    // empty optional.
    ASSERT_EQ(line.has_value(), c.index.has_value()) << c.what;
    if (!line) continue;
    EXPECT_EQ(line->index, *c.index) << c.what;
    EXPECT_EQ(line->text, c.text) << c.what;
  }
}

// The length includes the two index characters, so 82 leaves 80 for text and 62 leaves 60. A
// longer text is cut to fit: 100 characters become 60.
TEST(TextRecords, MadeRecordsReadBack) {
  EXPECT_EQ(text_record_length(true), 82u);
  EXPECT_EQ(text_record_length(false), 62u);
  const std::string record = make_text_record(7, "A LINE", 82);
  EXPECT_EQ(record, blank_filled("07A LINE", 82));
  const auto line = read_text_record(record);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->index, 7);
  EXPECT_EQ(line->text, blank_filled("A LINE", 80));
  EXPECT_EQ(make_text_record(96, std::string(100, 'X'), 62).size(), 62u);
}

TEST(DamagedInput, EveryReaderIsSafeOnArbitraryBytes) {
  // Deterministic pseudo-random records biased to the bytes the layout cares about; run under
  // the sanitizers this catches any read outside a record.
  const char interesting[] = {'Z', ',', 'C', 'P',  'M',    'H', '1', '3',
                              '0', '9', ' ', '\0', '\xff', '.', '-', '+'};
  std::uint32_t state = 12345;
  // A linear congruential generator that wraps modulo 2^32 through unsigned arithmetic. Together
  // with the fixed start value it gives the same records in each run, so a failure can be
  // repeated.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 299, so that records beyond 255 characters occur too.
    std::string record(next() % 300, ' ');
    for (char& c : record) {
      // The low bits of such a generator repeat after short periods, so they are thrown away.
      const std::uint32_t r = next() >> 8;
      // About one character in four is an arbitrary byte; the others come from the list, whose
      // elements are single bytes, so sizeof is also their number.
      c = r % 4 == 0 ? static_cast<char>(r >> 4) : interesting[(r >> 4) % sizeof interesting];
    }
    // The minimum length runs through 0 to 16, which takes in both 12 and 16 from the scan tests.
    for (const std::string& s : scan_record(record, round % 17)) {
      EXPECT_LE(s.size(), record.size());
      EXPECT_LE(compact_circle(s).size(), s.size());
    }
    EXPECT_LE(compact_circle(record).size(), record.size());
    EXPECT_EQ(normalise_version_13(record).size(), 255u);
    const int palette = palette_value(record);
    const int area = area_value(record);
    EXPECT_TRUE(palette >= 0 && palette <= 9 && area >= 0 && area <= 9);
    if (const auto line = read_text_record(record)) {
      EXPECT_TRUE(line->index >= 1 && line->index <= max_text_line);
    }
    // The results do not matter here; these calls only have to stay inside the record.
    is_old_format_string(record);
    is_new_format_string(record);
    path_digits(record);
  }
}

}  // namespace
}  // namespace quillet
