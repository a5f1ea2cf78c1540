// The conversion engine on files: exact bytes out, the refusals, batches, and nothing lost on a
// failure.
#include "menu/conversion/conversion_engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "common/drawing_file_io.h"
#include "common/numbers.h"
#include "platform/fake/fake_host.h"

namespace quillet::menu {
namespace {

namespace fs = std::filesystem;
using platform::FailureKind;
using platform::HostFailure;
using platform::Operation;

// Runs convert_files on page row files and templates written to a fake host's drives, and compares
// the bytes that come out, the message of the run and what is left in the directory. Inputs and
// expected files are both built from blank-filled records by rec() and data_rec(), so whole
// records are compared, padding included. The fixture's run() sets the engine up, converts and
// returns the message; tests that need the exception or another batch budget take the same steps
// themselves. Padded names such as "B:HIGH    .P01" come out as plain host files, here B/HIGH.P01.
const std::string sep(1, string_separator);

std::string rec(std::string_view text) { return blank_filled(text, drawing_record_length); }
// One data record holding the strings.
std::string data_rec(const std::vector<std::string>& strings) {
  std::string text;
  // The separator goes between strings only; an empty first string would get none after it, as
  // text is still empty then.
  for (const std::string& s : strings) text += (text.empty() ? "" : sep) + s;
  return rec(text);
}

// Files in the temporary directory other than those listed (temporary files left behind).
std::vector<std::string> hidden_files(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".")) out.push_back(name);
  }
  return out;
}

class Conversion : public ::testing::Test {
 protected:
  // Converts and gives back the message of the run.
  std::string run(int kind, std::string old_path, std::string new_path) {
    // Comes before each conversion, as a test may use the one engine several times.
    engine.set_up_run();
    convert_files(engine, kind, old_path, new_path);
    return engine.message();
  }
  std::string file(std::string_view name) {
    return h.read_file("B/" + std::string(name)).value_or("<none>");
  }

  platform::FakeHost h;
  // Built on h.drives, so h has to be declared before it and outlive it.
  ConversionEngine engine{h.drives};
};

// The first eight characters are what a conversion to high resolution replaces; "010", the five
// blanks and the note are carried over.
const std::string medium_header = "CM140901010" + std::string(5, ' ') + "editor's note";

// Only the path of page row 01 is given; the run goes on to 02 and 03 by itself.
TEST_F(Conversion, MediumDrawingToHighPageRowByPageRow) {
  // Three page rows; the groups 0007 0007 0012 0012 0003 are renumbered across records.
  h.write_file("B/HOUSE.P01",
               rec(medium_header) +
                   data_rec({"0007011000500000C2S004A0R10E5", "0007011000500000C2S004A0U3"}) +
                   data_rec({"0012021000500000C3S004A0L4", "0012021000500000C3S004A0L4",
                             "0003031000500000C2S004A0D1"}));
  h.write_file("B/HOUSE.P02", rec(medium_header) + data_rec({"0001011000500000C2S004A0R1"}));
  h.write_file("B/HOUSE.P03", rec(medium_header) + data_rec({"0001011000500000C2S004A0R2"}));
  h.write_file("B/HOUSE.T01", "text stays");

  EXPECT_EQ(run(1, "B:HOUSE   .P01", "B:HIGH    .P01"), "FILE CONVERSION COMPLETE");
  EXPECT_TRUE(engine.message_steady());
  const std::string high_header = rec("CH140000" + medium_header.substr(8));
  // The strings of both input records fit in one. Traced for the first: group 0007 becomes 0001,
  // start x 100 becomes 200, C2 becomes C1, R10 becomes R20 and the diagonal E5 becomes M+10,-5.
  // U3 and D1 are vertical and stay.
  EXPECT_EQ(file("HIGH.P01"),
            high_header + data_rec({"0001012000500000C1S004A0R20M+10,-5",
                                    "0001012000500000C1S004A0U3", "0002022000500000C1S004A0L8",
                                    "0002022000500000C1S004A0L8", "0003032000500000C1S004A0D1"}));
  EXPECT_EQ(file("HIGH.P02"), high_header + data_rec({"0001012000500000C1S004A0R2"}));
  EXPECT_EQ(file("HIGH.P03"), high_header + data_rec({"0001012000500000C1S004A0R4"}));
  // Text files are not the conversion's; nothing is left behind.
  EXPECT_FALSE(h.file_exists("B/HIGH.T01"));
  EXPECT_EQ(file("HOUSE.T01"), "text stays");
  EXPECT_TRUE(hidden_files(h.file("B")).empty());
}

// The header settles whether a file is converted at all: CH or no header counts as high
// resolution, CM as medium, and a file already at the target is refused without output.
TEST_F(Conversion, HeaderRecords) {
  struct Case {
    const char* what;
    int kind;
    std::string in;
    std::string message;
    std::string out;  // "<none>" when nothing is written
  };
  // To high this gives start x 200, colour 1 and R20; to medium, start x 050 and R5 with colour 2
  // kept.
  const std::string s = "0001011000500000C2S004A0R10";
  const std::vector<Case> cases = {
      {"high drawing to high: refused", 1, rec("CH140000") + data_rec({s}),
       "FILE IS ALREADY HIGH RESOLUTION, IT CANNOT BE CONVERTED", "<none>"},
      {"old drawing (no header) to high: refused", 1, data_rec({"00101100050C2S004A0R10"}),
       "FILE IS ALREADY HIGH RESOLUTION, IT CANNOT BE CONVERTED", "<none>"},
      {"medium drawing to medium: refused", 2, rec("CM140901") + data_rec({s}),
       "FILE IS ALREADY MEDIUM RESOLUTION, IT CANNOT BE CONVERTED", "<none>"},
      {"old drawing to medium: a new header, the strings upgraded", 2,
       data_rec({"00101100050C2S004A0R10", "00201100050C2S004A0R4"}), "FILE CONVERSION COMPLETE",
       rec("CM14091100") + data_rec({"000101050050000C2S004A0R5", "000201050050000C2S004A0R2"})},
      {"high to medium: CM140901 and the header's rest", 2, rec("CH1400001XYZ") + data_rec({s}),
       "FILE CONVERSION COMPLETE", rec("CM1409011XYZ") + data_rec({"0001010500500000C2S004A0R5"})},
      {"a version 1.3 header is brought to 1.4 first", 1, rec("CM13901010") + data_rec({s}),
       "FILE CONVERSION COMPLETE", rec("CH140000010") + data_rec({"0001012000500000C1S004A0R20"})},
      {"a header with text from character 10 never becomes a string", 1,
       rec("CM14090101ABCDEFGHIJKLMNOP") + data_rec({s}), "FILE CONVERSION COMPLETE",
       rec("CH14000001ABCDEFGHIJKLMNOP") + data_rec({"0001012000500000C1S004A0R20"})},
      {"a header and no string: the header record alone", 1, rec("CM140901"),
       "FILE CONVERSION COMPLETE", rec("CH140000")},
      {"a header and only short strings: the header record alone", 2,
       rec("CH140000") + data_rec({"0001SHORT", "12345"}), "FILE CONVERSION COMPLETE",
       rec("CM140901")},
  };
  for (const Case& c : cases) {
    h.write_file("B/IN.P01", c.in);
    // Without this a refused case would find the output of the case before it.
    fs::remove(h.file("B/OUT.P01"));
    EXPECT_EQ(run(c.kind, "B:IN      .P01", "B:OUT     .P01"), c.message) << c.what;
    EXPECT_EQ(file("OUT.P01"), c.out) << c.what;
  }
}

TEST_F(Conversion, MissingFiles) {
  // No page row 01: the old path and the not-found message; no file is made.
  EXPECT_EQ(run(1, "B:NOPE    .P01", "B:NEW     .P01"),
            "B:NOPE    .P01 - DRAWING TO BE CONVERTED NOT FOUND");
  EXPECT_FALSE(engine.message_steady());
  EXPECT_FALSE(h.file_exists("B/NOPE.P01"));
  EXPECT_FALSE(h.file_exists("B/NEW.P01"));
  // An empty file is not found either; it is someone else's and stays.
  h.write_file("B/EMPTY.P01", "");
  EXPECT_EQ(run(1, "B:EMPTY   .P01", "B:NEW     .P01"),
            "B:EMPTY   .P01 - DRAWING TO BE CONVERTED NOT FOUND");
  EXPECT_TRUE(h.file_exists("B/EMPTY.P01"));
  // A template: the same message.
  EXPECT_EQ(run(3, "B:NOPE    .CLR", "B:NOPE    .DGM"),
            "B:NOPE    .CLR - DRAWING TO BE CONVERTED NOT FOUND");

  // Page rows 01 and 03 without 02: only 01 is converted.
  h.write_file("B/GAP.P01", rec("CM140901") + data_rec({"0001011000500000C2S004A0R1"}));
  // Would be converted if the run looked past the gap; the first missing page row ends the
  // drawing, and the run still counts as complete.
  h.write_file("B/GAP.P03", rec("CM140901") + data_rec({"0001011000500000C2S004A0R1"}));
  EXPECT_EQ(run(1, "B:GAP     .P01", "B:GAPH    .P01"), "FILE CONVERSION COMPLETE");
  EXPECT_TRUE(h.file_exists("B/GAPH.P01"));
  EXPECT_FALSE(h.file_exists("B/GAPH.P02"));
  EXPECT_FALSE(h.file_exists("B/GAPH.P03"));
}

// The string starts with 24 characters and gets 108 moves E9, 240 in all, which is within the
// limit. Each E9 becomes M+18,-9, seven characters, which makes 24 + 108 * 7 = 780.
TEST_F(Conversion, StringTooLongRefusesItsFileOnly) {
  // Page row 02 holds a string that grows beyond 255 characters by its diagonal moves.
  std::string grows = "0001011000500000C2S004A0";
  while (grows.size() < 240) grows += "E9";
  h.write_file("B/BIG.P01", rec("CM140901") + data_rec({"0001011000500000C2S004A0R1"}));
  h.write_file("B/BIG.P02", rec("CM140901") + data_rec({grows}));
  h.write_file("B/BIG.P03", rec("CM140901") + data_rec({"0001011000500000C2S004A0R1"}));
  h.write_file("B/BIGH.P02", "an earlier file of the new name");
  EXPECT_EQ(run(1, "B:BIG     .P01", "B:BIGH    .P01"),
            "CONVERTED DRAWING STRING IS TOO LONG, IT CANNOT BE CONVERTED");
  EXPECT_FALSE(engine.message_steady());
  // Page row 01 was finished before the refusal and stays; the run stops at 02, so 03 is not made.
  EXPECT_TRUE(h.file_exists("B/BIGH.P01"));
  EXPECT_EQ(file("BIGH.P02"), "an earlier file of the new name");
  EXPECT_FALSE(h.file_exists("B/BIGH.P03"));
  EXPECT_TRUE(hidden_files(h.file("B")).empty());
}

TEST_F(Conversion, DiskFullLosesNothing) {
  // The disk fills while page row 02 is written: 01 is converted, 02's earlier file stays byte
  // for byte, no temporary file is left (no handler here: the failure goes on as thrown).
  h.write_file("B/HOUSE.P01", rec("CM140901") + data_rec({"0001011000500000C2S004A0R1"}));
  h.write_file("B/HOUSE.P02", rec("CM140901") + data_rec({"0001011000500000C2S004A0R2"}));
  h.write_file("B/HIGH.P02", "earlier high page row 02");
  // Tied to HIGH.P02, so page row 01 goes through and the failure comes in the second file.
  h.faults.fail(Operation::write, 1, FailureKind::disk_full, "HIGH.P02");
  h.faults.attach(h.drives);
  std::string old_path = "B:HOUSE   .P01", new_path = "B:HIGH    .P01";
  // Not through run(), because the exception has to be caught here and the engine looked at
  // afterwards.
  engine.set_up_run();
  try {
    convert_files(engine, 1, old_path, new_path);
    ADD_FAILURE() << "no failure";
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::disk_full);
  }
  // Done before the files are checked: the exception skipped the normal end of the conversion.
  engine.close_all_files();
  EXPECT_EQ(file("HIGH.P01"), rec("CH140000") + data_rec({"0001012000500000C1S004A0R2"}));
  EXPECT_EQ(file("HIGH.P02"), "earlier high page row 02");
  EXPECT_TRUE(hidden_files(h.file("B")).empty());
  // After the failure the engine still names the file it was writing.
  EXPECT_EQ(engine.path_being_written(), "B:HIGH    .P02");
}

TEST_F(Conversion, TemplatesKeepGroupsLongCirclesAndHeader) {
  // Kind 3: the header copied, groups as they were, long circles, the patch on full records.
  const std::string header = rec("CM140901TEMPLATE");
  // Long enough, at 124 characters, for both patched fields to fall among the U's of the first
  // string. U moves are vertical, so rescaling leaves them alone and the offsets do not shift.
  const std::string filler = "0050011000500000C2S004A0" + std::string(100, 'U');
  // In the output the radius 025 doubles to 050 and the colour digit 2 becomes 1, while the commas
  // stay.
  const std::string circle = "0051011000500000C2S004A0Z0000,0000,025,2,0000,0000,0000";
  h.write_file("B/MENU.CLR", header + data_rec({filler, filler}) + data_rec({circle}));
  EXPECT_EQ(run(3, "B:MENU    .CLR", "B:MENU    .DGM"), "FILE CONVERSION COMPLETE");
  const std::string out_filler = "0050012000500000C1S004A0" + std::string(100, 'U');
  std::string first = out_filler + sep + out_filler;
  first.replace(46, 3, "488");
  first.replace(112, 3, "536");
  // The last record of the file is not patched.
  EXPECT_EQ(
      file("MENU.DGM"),
      header + rec(first) + data_rec({"0051012000500000C1S004A0Z0000,0000,050,1,0000,0000,0000"}));
}

TEST_F(Conversion, BatchesChangeOnlyRecordEnds) {
  // The same drawing converted with a batch budget of a few strings: the same strings come out
  // in the same order with the same group numbers; only records end at each batch.
  std::vector<std::string> records{rec("CM140901")};
  for (int r = 0; r < 30; ++r) {
    std::vector<std::string> strings;
    for (int i = 0; i < 4; ++i) {
      // i / 2 puts the strings in pairs, and r * 3 leaves gaps: the groups run 0, 1, 3, 4, 6, 7
      // and so on. That is 60 groups in 30 records, so renumbering has to end at 0060.
      strings.push_back(number_text(r * 3 + i / 2, 4) + "01100050000C2S004A0R" +
                        std::to_string(r + i) + "E3");
    }
    records.push_back(data_rec(strings));
  }
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  h.write_file("B/BIG.P01", bytes);

  EXPECT_EQ(run(1, "B:BIG     .P01", "B:ONE     .P01"), "FILE CONVERSION COMPLETE");
  // The default budget holds the whole drawing, which makes this run the reference.
  EXPECT_EQ(engine.batches(), 0);
  ConversionEngine small(h.drives, 300);
  std::string old_path = "B:BIG     .P01", new_path = "B:MANY    .P01";
  small.set_up_run();
  convert_files(small, 1, old_path, new_path);
  EXPECT_EQ(small.message(), "FILE CONVERSION COMPLETE");
  EXPECT_GT(small.batches(), 3);

  const DrawingFile one = read_drawing_file(h.drives, "B:ONE     .P01");
  const DrawingFile many = read_drawing_file(h.drives, "B:MANY    .P01");
  EXPECT_EQ(one.header, many.header);
  // The strings carry their group numbers, so this fails if numbering starts again at a batch.
  EXPECT_EQ(one.strings, many.strings);
  EXPECT_GT(many.records, one.records);
  EXPECT_EQ(one.strings.back().substr(0, 4), "0060");
}

TEST_F(Conversion, NeverOverTheInput) {
  fs::create_directories(h.file("SAME"));
  platform::Drives& d = h.drives;
  // A and C are one directory, so a different drive letter does not mean a different file.
  d.set_drive_dir('A', h.file("SAME"));
  d.set_drive_dir('C', h.file("SAME"));
  h.write_file("SAME/HOUSE.P01", rec("CM140901") + data_rec({"0001011000500000C2S004A0R1"}));
  // Two names for one file, which comparing paths would not show.
  fs::create_hard_link(h.file("SAME/HOUSE.P01"), h.file("SAME/LINKED.P01"));
  struct Case {
    std::string a, b;
    bool same;
  };
  // Covers letter case, padding, two drives and a hard link. NEW exists nowhere, so sameness must
  // also be found for a file still to be made.
  for (const Case& c : std::vector<Case>{{"A:HOUSE   .P01", "A:HOUSE   .P01", true},
                                         {"a:house.p01", "A:HOUSE   .P01", true},
                                         {"A:HOUSE   .P01", "C:HOUSE   .P01", true},
                                         {"A:HOUSE   .P01", "A:LINKED  .P01", true},
                                         {"A:NEW     .P01", "C:new.p01", true},
                                         {"A:HOUSE   .P01", "A:OTHER   .P01", false},
                                         {"A:HOUSE   .P01", "B:HOUSE   .P01", false},
                                         {"A:HOUSE   .P01", "A:HOUSE   .P02", false}}) {
    EXPECT_EQ(same_host_file(d, c.a, c.b), c.same) << c.a << " " << c.b;
  }
  // The engine itself refuses to write over its input, whatever the caller checked.
  const std::string before = h.read_file("SAME/HOUSE.P01").value();
  EXPECT_EQ(run(1, "A:HOUSE   .P01", "C:house.p01"),
            "CONVERTED DRAWING NAME IS THE SAME AS DRAWING TO BE CONVERTED");
  EXPECT_EQ(h.read_file("SAME/HOUSE.P01").value(), before);
}

}  // namespace
}  // namespace quillet::menu
