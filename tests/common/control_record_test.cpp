// Tests of the control record: taking the working values, the merge with CONTROL.REC, save if
// changed, disk failures, damaged files and common storage, and the plotter program's writes.
#include "common/control_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/fake/fake_host.h"

namespace quillet {
namespace {

using namespace std::string_literals;
using platform::FailureKind;
using platform::Operation;

// The record a first start writes: positions 1-31 of CONTROL.REC and common storage.
const std::string first_start_record =
    "TUTORIAL"s + "0199" + "SYSTEMS " + "\0\0"s + "B:" + "B:" + "\0\0\0\0"s + "1";

// A record as the menu program had saved it earlier, with a reserved position of its own.
const std::string saved_record =
    "HOUSE   "s + "0199" + "ROOMS   " + "3 " + "A:" + "B:" + "42" + "1" + "Z" + "2";

// 97 bytes for positions 32-128 of record 1, every byte value among them (NUL and 255 too).
std::string record_tail() {
  std::string tail;
  for (int i = 0; i < 97; ++i) tail.push_back(static_cast<char>((i * 37 + 255) % 256));
  return tail;
}

std::string file_record(const std::string& first31) { return first31 + record_tail(); }

// Records the failures that reach the program, and whether the record was being written then.
// It returns, so report_failure goes on to throw the failure.
class RecordingHandler : public platform::FailureHandler {
 public:
  explicit RecordingHandler(const ControlRecord* record) : record_(record) {
    platform::install_failure_handler(this);
  }
  void handle(const platform::HostFailure& failure) override {
    failures.push_back(failure);
    writing.push_back(record_ != nullptr && record_->writing());
  }
  std::vector<platform::HostFailure> failures;
  std::vector<bool> writing;

 private:
  const ControlRecord* record_;
};

std::string control_file(const platform::FakeHost& host) {
  return host.read_file("CONTROL.REC").value_or("<no file>");
}

// Files in the default drive other than the drive directories: a failed replace must not leave
// a temporary file behind.
std::vector<std::string> files_in_default_drive(const platform::FakeHost& host) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host.root())) {
    if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ControlRecordMerge, FirstStartWritesTheDefaultsToFileAndCommonStorage) {
  platform::FakeHost host;
  ControlRecord record(host.drives, "");
  record.start_up_merge();

  EXPECT_EQ(control_file(host), first_start_record + std::string(97, '\0'));
  EXPECT_EQ(record.common_storage(), first_start_record);
  const WorkingValues& v = record.values();
  EXPECT_EQ(v.drawing_name, "TUTORIAL");
  EXPECT_EQ(v.template_name, "SYSTEMS ");
  EXPECT_EQ(v.printer_model, "\0"s);  // position 21 alone: no printer chosen
  EXPECT_EQ(v.drawing_drive, "B:");
  EXPECT_EQ(v.template_drive, "B:");
  EXPECT_EQ(v.plotter_fields, "");  // NUL in the file: left as it was
  EXPECT_EQ(v.colour_flag, "\0"s);
  EXPECT_EQ(v.comm_port, "1");
  EXPECT_EQ(field_number(v.printer_model, {1, 1}), 0);
  EXPECT_EQ(field_number(v.colour_flag, {1, 1}), 0);  // white on black
  ASSERT_TRUE(record.last_saved().has_value());
  EXPECT_EQ(*record.last_saved(), watched_values(v));
}

TEST(ControlRecordMerge, ChainedBackWithNewDrawingNameStoresItAndKeepsTheFilesReservedByte) {
  platform::FakeHost host;
  host.write_file("CONTROL.REC", file_record(saved_record));
  // The plotter program hands back the record it was given, with its own changes (and a
  // reserved position that is not the file's, which must not win).
  std::string given = saved_record;
  given[29] = 'Q';
  const std::string back = chain_back_record(given, "CASTLE", "B:", 3, "1");

  ControlRecord record(host.drives, back);
  record.start_up_merge();

  const std::string expected =
      "CASTLE  "s + "0199" + "ROOMS   " + "3 " + "B:" + "B:" + "43" + "1" + "Z" + "1";
  EXPECT_EQ(record.common_storage(), expected);
  EXPECT_EQ(control_file(host), file_record(expected));
  EXPECT_EQ(record.values().drawing_name, "CASTLE  ");
}

TEST(ControlRecordMerge, EmptyCommonStorageValuesComeFromTheFile) {
  platform::FakeHost host;
  host.write_file("CONTROL.REC", file_record(saved_record));
  // Common storage holding only a drawing name: every other value is taken from the file.
  ControlRecord record(host.drives, "CASTLE  ");
  record.start_up_merge();

  const std::string expected = "CASTLE  " + saved_record.substr(8);
  EXPECT_EQ(record.common_storage(), expected);
  EXPECT_EQ(control_file(host), file_record(expected));
  const WorkingValues& v = record.values();
  EXPECT_EQ(v.template_name, "ROOMS   ");
  EXPECT_EQ(v.printer_model, "3");  // taken from the file as position 21 alone
  EXPECT_EQ(v.drawing_drive, "A:");
  EXPECT_EQ(v.template_drive, "B:");
  EXPECT_EQ(v.plotter_fields, "42");
  EXPECT_EQ(v.colour_flag, "1");
  EXPECT_EQ(v.comm_port, "2");
}

// One field rule per case: common storage in, record 1 of the file in (nullopt: no file),
// positions 1-31 written and the working values that result.
struct MergeCase {
  const char* name;
  std::string common;
  std::optional<std::string> file;
  std::string expected;
  WorkingValues values;
};

class MergeRules : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeRules, FileCommonStorageAndWorkingValues) {
  const MergeCase& c = GetParam();
  platform::FakeHost host;
  if (c.file) host.write_file("CONTROL.REC", file_record(*c.file));
  ControlRecord record(host.drives, c.common);
  record.start_up_merge();

  EXPECT_EQ(record.common_storage(), c.expected);
  const std::string written = control_file(host);
  EXPECT_EQ(written.substr(0, 31), c.expected);
  EXPECT_EQ(written.size(), 128u);
  const WorkingValues& v = record.values();
  EXPECT_EQ(v.drawing_name, c.values.drawing_name);
  EXPECT_EQ(v.template_name, c.values.template_name);
  EXPECT_EQ(v.printer_model, c.values.printer_model);
  EXPECT_EQ(v.drawing_drive, c.values.drawing_drive);
  EXPECT_EQ(v.template_drive, c.values.template_drive);
  EXPECT_EQ(v.plotter_fields, c.values.plotter_fields);
  EXPECT_EQ(v.colour_flag, c.values.colour_flag);
  EXPECT_EQ(v.comm_port, c.values.comm_port);
}

const std::string full_common =
    "CASTLE  "s + "9999" + "TOWERS  " + "5 " + "A:" + "A:" + "21" + "0" + "Q" + "2";
const std::string nul_drives_record =
    "HOUSE   "s + "1234" + "ROOMS   " + "3 " + "\0\0"s + "\0\0"s + "\0\0"s + "1" + "Z" + "\0"s;

INSTANTIATE_TEST_SUITE_P(
    ControlRecordMerge, MergeRules,
    testing::Values(
        MergeCase{"full_common_storage_wins_but_mark_and_reserved_do_not",
                  full_common,
                  saved_record,
                  "CASTLE  "s + "0199" + "TOWERS  " + "5 " + "A:" + "A:" + "21" + "0" + "Z" + "2",
                  {"CASTLE  ", "TOWERS  ", "5 ", "A:", "A:", "21", "0", "2"}},
        MergeCase{"bare_R_drawing_name_is_never_stored",
                  "R",
                  saved_record,
                  saved_record,
                  {"HOUSE   ", "ROOMS   ", "3", "A:", "B:", "42", "1", "2"}},
        MergeCase{"bare_r_drawing_name_is_never_stored",
                  "r",
                  saved_record,
                  saved_record,
                  {"HOUSE   ", "ROOMS   ", "3", "A:", "B:", "42", "1", "2"}},
        MergeCase{"bare_R_printer_is_never_stored",
                  full_common.substr(0, 20) + "R",
                  saved_record,
                  "CASTLE  "s + "0199" + "TOWERS  " + "3 " + "A:" + "B:" + "42" + "1" + "Z" + "2",
                  {"CASTLE  ", "TOWERS  ", "3", "A:", "B:", "42", "1", "2"}},
        // Only the bare answer counts: a blank-filled name that starts with R is a name.
        MergeCase{"blank_filled_R_is_a_name",
                  "R       ",
                  saved_record,
                  "R       " + saved_record.substr(8),
                  {"R       ", "ROOMS   ", "3", "A:", "B:", "42", "1", "2"}},
        MergeCase{
            "nul_drives_and_port_become_defaults_and_mark_is_replaced",
            "",
            nul_drives_record,
            "HOUSE   "s + "0199" + "ROOMS   " + "3 " + "B:" + "B:" + "\0\0"s + "1" + "Z" + "1",
            {"HOUSE   ", "ROOMS   ", "3", "B:", "B:", "", "1", "1"}},
        MergeCase{
            "drives_from_common_storage_are_stored_over_nul",
            full_common.substr(0, 26),
            nul_drives_record,
            "CASTLE  "s + "0199" + "TOWERS  " + "5 " + "A:" + "A:" + "\0\0"s + "1" + "Z" + "1",
            {"CASTLE  ", "TOWERS  ", "5 ", "A:", "A:", "", "1", "1"}},
        // A blank (not NUL) in position 27 means the fields are there: they are taken.
        MergeCase{"plotter_fields_starting_with_a_blank_are_taken",
                  "",
                  "HOUSE   "s + "0199" + "ROOMS   " + "3 " + "A:" + "B:" + " 2" + "1" + "Z" + "2",
                  "HOUSE   "s + "0199" + "ROOMS   " + "3 " + "A:" + "B:" + " 2" + "1" + "Z" + "2",
                  {"HOUSE   ", "ROOMS   ", "3", "A:", "B:", " 2", "1", "2"}},
        // Values shorter than their field are blank-filled; a longer common storage is cut.
        MergeCase{"short_values_are_blank_filled",
                  full_common.substr(0, 23),
                  saved_record,
                  "CASTLE  "s + "0199" + "TOWERS  " + "5 " + "A " + "B:" + "42" + "1" + "Z" + "2",
                  {"CASTLE  ", "TOWERS  ", "5 ", "A", "B:", "42", "1", "2"}},
        MergeCase{"common_storage_beyond_31_is_ignored",
                  full_common + "EXTRA",
                  saved_record,
                  "CASTLE  "s + "0199" + "TOWERS  " + "5 " + "A:" + "A:" + "21" + "0" + "Z" + "2",
                  {"CASTLE  ", "TOWERS  ", "5 ", "A:", "A:", "21", "0", "2"}},
        // Bytes of common storage are carried as they are; NUL drives from common storage
        // are not empty values, so they are stored.
        MergeCase{"garbage_common_storage_is_stored_as_bytes",
                  std::string(31, '\xff'),
                  std::nullopt,
                  std::string(8, '\xff') + "0199" + std::string(17, '\xff') + "\0"s + "\xff",
                  {std::string(8, '\xff'), std::string(8, '\xff'), "\xff\xff", "\xff\xff",
                   "\xff\xff", "\xff\xff", "\xff", "\xff"}},
        MergeCase{"nul_common_storage_is_stored_as_bytes",
                  std::string(31, '\0'),
                  saved_record,
                  std::string(8, '\0') + "0199" + std::string(17, '\0') + "Z" + "\0"s,
                  {std::string(8, '\0'), std::string(8, '\0'), "\0\0"s, "\0\0"s, "\0\0"s, "\0\0"s,
                   "\0"s, "\0"s}}),
    [](const testing::TestParamInfo<MergeCase>& p) { return std::string(p.param.name); });

// Damaged CONTROL.REC files: the bytes of the file in, positions 1-31 and the file out.
struct FileCase {
  const char* name;
  std::string file;
  std::string expected;       // positions 1-31 after the merge
  std::string expected_file;  // the whole file after the merge
};

class DamagedFiles : public testing::TestWithParam<FileCase> {};

TEST_P(DamagedFiles, MergeNeverFailsAndWritesARecord) {
  const FileCase& c = GetParam();
  platform::FakeHost host;
  host.write_file("CONTROL.REC", c.file);
  ControlRecord record(host.drives, "");
  record.start_up_merge();
  EXPECT_EQ(record.common_storage(), c.expected);
  EXPECT_EQ(control_file(host), c.expected_file);
}

const std::string short_record =
    "CASTLE  "s + "0000" + "TOWERS  " + "2 " + "A:" + "A:" + "31" + "1" + "Z" + "2";

INSTANTIATE_TEST_SUITE_P(
    ControlRecordFile, DamagedFiles,
    testing::Values(
        FileCase{"empty_file_is_a_new_file", "", first_start_record,
                 first_start_record + std::string(97, '\0')},
        // Too short to hold the control record: read as a file without record 1.
        FileCase{"file_shorter_than_the_control_record_is_a_new_file", "CASTLE  0199TOWE",
                 first_start_record, first_start_record + std::string(97, '\0')},
        // Record 1 present in part: the bytes the file lacks are NUL, not blanks.
        FileCase{"short_record_1_counts_and_its_missing_bytes_are_nul", short_record + "XYZ",
                 "CASTLE  "s + "0199" + short_record.substr(12),
                 "CASTLE  "s + "0199" + short_record.substr(12) + "XYZ" + std::string(94, '\0')},
        FileCase{"exactly_31_bytes", short_record, "CASTLE  "s + "0199" + short_record.substr(12),
                 "CASTLE  "s + "0199" + short_record.substr(12) + std::string(97, '\0')},
        FileCase{"all_255_bytes_are_taken_as_they_are", std::string(128, '\xff'),
                 std::string(8, '\xff') + "0199" + std::string(19, '\xff'),
                 std::string(8, '\xff') + "0199" + std::string(116, '\xff')},
        // A record 1 of NUL bytes is present: names stay NUL, drives and port get defaults.
        FileCase{"all_nul_record_1", std::string(128, '\0'),
                 std::string(8, '\0') + "0199" + std::string(10, '\0') +
                     "B:B:" + std::string(4, '\0') + "1",
                 std::string(8, '\0') + "0199" + std::string(10, '\0') +
                     "B:B:" + std::string(4, '\0') + "1" + std::string(97, '\0')}),
    [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

TEST(ControlRecordFile, BytesAfterTheControlRecordAndLaterRecordsSurviveTheRewrite) {
  platform::FakeHost host;
  std::string record2(128, '\x07');
  record2[0] = '\0';
  record2[127] = '\xff';
  host.write_file("CONTROL.REC", file_record(saved_record) + record2);
  ControlRecord record(host.drives, "CASTLE  ");
  record.start_up_merge();
  EXPECT_EQ(control_file(host), file_record("CASTLE  " + saved_record.substr(8)) + record2);
}

TEST(ControlRecordFile, ShortLastRecordKeepsItsExactBytes) {
  platform::FakeHost host;
  const std::string record2(128, '\x07');
  const std::string partial = "\0\xff partial record 3"s;
  host.write_file("CONTROL.REC", file_record(saved_record) + record2 + partial);
  ControlRecord record(host.drives, "CASTLE  ");
  record.start_up_merge();
  EXPECT_EQ(control_file(host),
            file_record("CASTLE  " + saved_record.substr(8)) + record2 + partial);
}

TEST(ControlRecordSave, NothingIsWrittenWhenNoWatchedValueChanged) {
  platform::FakeHost host;
  ControlRecord record(host.drives, "");
  record.start_up_merge();
  const std::string common = record.common_storage();
  std::filesystem::remove(host.file("CONTROL.REC"));

  // The plotter fields and the port are not watched.
  record.values().plotter_fields = "43";
  record.values().comm_port = "2";
  record.save_if_changed();
  EXPECT_FALSE(host.file_exists("CONTROL.REC"));
  EXPECT_EQ(record.common_storage(), common);
}

TEST(ControlRecordSave, EachWatchedValueWritesTheRecordWithEveryChange) {
  struct Change {
    const char* name;
    std::string WorkingValues::*value;
    std::string text;
    std::size_t position;  // where the new text lands, from 1
  };
  const std::vector<Change> changes = {
      {"drawing name", &WorkingValues::drawing_name, "CASTLE  ", 1},
      {"template name", &WorkingValues::template_name, "TOWERS  ", 13},
      {"printer model", &WorkingValues::printer_model, "7", 21},
      {"drawing drive", &WorkingValues::drawing_drive, "A:", 23},
      {"template drive", &WorkingValues::template_drive, "A:", 25},
      {"colour flag", &WorkingValues::colour_flag, "1", 29},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    platform::FakeHost host;
    ControlRecord record(host.drives, "");
    record.start_up_merge();
    std::filesystem::remove(host.file("CONTROL.REC"));

    record.values().comm_port = "2";  // not watched, but written along
    record.values().*change.value = change.text;
    record.save_if_changed();
    const std::string written = control_file(host);
    ASSERT_EQ(written.size(), 128u);
    EXPECT_EQ(written.substr(change.position - 1, change.text.size()), change.text);
    EXPECT_EQ(written[30], '2');
    EXPECT_EQ(record.common_storage(), written.substr(0, 31));
    ASSERT_TRUE(record.last_saved().has_value());
    EXPECT_EQ(*record.last_saved(), watched_values(record.values()));

    // Saved: a second save writes nothing.
    std::filesystem::remove(host.file("CONTROL.REC"));
    record.save_if_changed();
    EXPECT_FALSE(host.file_exists("CONTROL.REC"));
  }
}

TEST(ControlRecordSave, UsesTheWorkingValuesNotTheCommonStorageItStartedWith) {
  platform::FakeHost host;
  ControlRecord record(host.drives, full_common);
  record.start_up_merge();
  record.values().drawing_name = "R";  // a name entry left with the answer R
  record.values().template_name = "NEW     ";
  record.save_if_changed();
  EXPECT_EQ(record.values().drawing_name, "CASTLE  ");  // taken back from the file
  EXPECT_EQ(record.common_storage(),
            "CASTLE  "s + "0199" + "NEW     " + full_common.substr(20, 8) + "0" + "\0"s + "2");
  EXPECT_EQ(control_file(host).substr(0, 31), record.common_storage());
}

// A failure while CONTROL.REC is written: the old file stays whole, common storage already
// holds the merged record, the last-saved values stay, and the next save writes again.
TEST(ControlRecordFailures, FailedWriteKeepsOldFileAndTheNextSaveWritesAgain) {
  struct Fault {
    Operation op;
    FailureKind kind;
  };
  for (const Fault fault : {Fault{Operation::write, FailureKind::disk_full},
                            Fault{Operation::write, FailureKind::write_protected},
                            Fault{Operation::rename, FailureKind::disk_full},
                            Fault{Operation::rename, FailureKind::write_protected}}) {
    SCOPED_TRACE(std::string(platform::to_string(fault.op)) + " " +
                 platform::to_string(fault.kind));
    platform::FakeHost host;
    host.write_file("CONTROL.REC", file_record(saved_record));
    ControlRecord record(host.drives, "");
    RecordingHandler handler(&record);
    record.start_up_merge();
    const WatchedValues before = *record.last_saved();

    record.values().drawing_name = "CASTLE  ";
    host.faults.fail(fault.op, 1, fault.kind);
    EXPECT_THROW(record.save_if_changed(), platform::HostFailure);
    ASSERT_EQ(handler.failures.size(), 1u);
    EXPECT_EQ(handler.failures[0].kind, fault.kind);
    EXPECT_EQ(handler.failures[0].op, fault.op);
    EXPECT_TRUE(handler.writing[0]);
    EXPECT_FALSE(record.writing());
    EXPECT_EQ(record.common_storage(), "CASTLE  " + saved_record.substr(8));
    EXPECT_EQ(control_file(host), file_record(saved_record));
    EXPECT_EQ(files_in_default_drive(host), std::vector<std::string>{"CONTROL.REC"});
    EXPECT_EQ(*record.last_saved(), before);

    record.save_if_changed();
    EXPECT_EQ(control_file(host), file_record("CASTLE  " + saved_record.substr(8)));
    EXPECT_EQ(record.last_saved()->drawing_name, "CASTLE  ");
    EXPECT_EQ(handler.failures.size(), 1u);
  }
}

TEST(ControlRecordFailures, FailedStartUpWriteIsRepeatedByTheNextSave) {
  platform::FakeHost host;
  ControlRecord record(host.drives, "");
  RecordingHandler handler(&record);
  host.faults.fail(Operation::write, 1, FailureKind::write_protected);
  EXPECT_THROW(record.start_up_merge(), platform::HostFailure);
  // The merge's values are still there for the main menu.
  EXPECT_EQ(record.common_storage(), first_start_record);
  EXPECT_EQ(record.values().drawing_name, "TUTORIAL");
  EXPECT_FALSE(record.last_saved().has_value());
  EXPECT_FALSE(host.file_exists("CONTROL.REC"));

  // Nothing changed since, yet the record has never been saved: the save writes it. The
  // printer value taken from the file is position 21 alone, so storing it again blank-fills 22.
  record.save_if_changed();
  std::string expected = first_start_record + std::string(97, '\0');
  expected[21] = ' ';
  EXPECT_EQ(control_file(host), expected);
  EXPECT_TRUE(record.last_saved().has_value());
}

TEST(ControlRecordFailures, DriveNotReadyOrUnreadableWhileReading) {
  for (const Operation op : {Operation::open, Operation::read}) {
    for (const FailureKind kind : {FailureKind::not_ready, FailureKind::media_error}) {
      SCOPED_TRACE(std::string(platform::to_string(op)) + " " + platform::to_string(kind));
      platform::FakeHost host;
      host.write_file("CONTROL.REC", file_record(saved_record));
      ControlRecord record(host.drives, full_common);
      RecordingHandler handler(&record);
      host.faults.fail(op, 1, kind);
      EXPECT_THROW(record.start_up_merge(), platform::HostFailure);
      ASSERT_EQ(handler.failures.size(), 1u);
      EXPECT_EQ(handler.failures[0].kind, kind);
      EXPECT_FALSE(handler.writing[0]);
      EXPECT_EQ(record.common_storage(), full_common);
      EXPECT_FALSE(record.last_saved().has_value());
      EXPECT_EQ(control_file(host), file_record(saved_record));

      // The file was closed: the next save opens it again and writes.
      record.save_if_changed();
      EXPECT_EQ(control_file(host).substr(0, 31),
                "CASTLE  "s + "0199" + full_common.substr(12, 17) + "Z" + "2");
    }
  }
}

TEST(ControlRecordFields, TakeWorkingValuesFromShortEmptyAndLongCommonStorage) {
  const WorkingValues empty = take_working_values("");
  EXPECT_EQ(watched_values(empty), WatchedValues{});
  EXPECT_EQ(empty.plotter_fields, "");
  EXPECT_EQ(empty.comm_port, "");

  // Cut in the middle of the drawing drive: that field is short, the later ones empty.
  const WorkingValues cut = take_working_values(full_common.substr(0, 23));
  EXPECT_EQ(cut.drawing_name, "CASTLE  ");
  EXPECT_EQ(cut.template_name, "TOWERS  ");
  EXPECT_EQ(cut.printer_model, "5 ");
  EXPECT_EQ(cut.drawing_drive, "A");
  EXPECT_EQ(cut.template_drive, "");
  EXPECT_EQ(cut.comm_port, "");

  const WorkingValues longer = take_working_values(full_common + "\xff\xff");
  EXPECT_EQ(longer.comm_port, "2");
  EXPECT_EQ(longer.plotter_fields, "21");
  EXPECT_EQ(longer.colour_flag, "0");
}

TEST(ControlRecordFields, NumbersAreWrittenAsTheirFirstDigit) {
  const std::pair<std::int32_t, char> cases[] = {
      {0, '0'},  {3, '3'},  {9, '9'},     {10, '1'},
      {42, '4'}, {-3, '3'}, {32767, '3'}, {std::numeric_limits<std::int32_t>::min(), '2'}};
  for (const auto& [value, digit] : cases) EXPECT_EQ(record_digit(value), digit) << value;
}

TEST(ControlRecordPlotter, StartFieldsOfTheRecord) {
  EXPECT_FALSE(take_plotter_fields("").has_value());

  const auto fields = take_plotter_fields(full_common);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->drawing_name, "CASTLE  ");
  EXPECT_EQ(fields->drawing_drive, "A:");
  EXPECT_EQ(fields->template_drive, "A:");
  EXPECT_EQ(fields->plotter_model, 1);  // position 28
  EXPECT_EQ(fields->colour_number, 0);
  EXPECT_EQ(fields->port, "2");

  // Model and colour are numbers only when their byte is a digit.
  const std::pair<char, std::int16_t> bytes[] = {{'3', 3}, {'7', 7}, {'\0', 0},  {' ', 0},
                                                 {'X', 0}, {'-', 0}, {'\xff', 0}};
  for (const auto& [byte, number] : bytes) {
    std::string common = full_common;
    common[27] = byte;
    common[28] = byte;
    const auto f = take_plotter_fields(common);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->plotter_model, number) << int(byte);
    EXPECT_EQ(f->colour_number, number) << int(byte);
  }

  // A record cut before position 28: the missing values are 0 and empty.
  const auto short_fields = take_plotter_fields(full_common.substr(0, 25));
  ASSERT_TRUE(short_fields.has_value());
  EXPECT_EQ(short_fields->drawing_drive, "A:");
  EXPECT_EQ(short_fields->template_drive, "A");
  EXPECT_EQ(short_fields->plotter_model, 0);
  EXPECT_EQ(short_fields->colour_number, 0);
  EXPECT_EQ(short_fields->port, "");
}

TEST(ControlRecordPlotter, PlotterSelectWritesOnlyPosition27) {
  std::string expected = full_common;
  expected[26] = '4';
  EXPECT_EQ(with_chosen_plotter(full_common, 4), expected);
  // Whatever follows position 27 is kept, also beyond 31.
  EXPECT_EQ(with_chosen_plotter(full_common + "EXTRA", 4), expected + "EXTRA");
  // A short record still gets the digit in position 27.
  EXPECT_EQ(with_chosen_plotter("CASTLE", 0), "CASTLE" + std::string(20, '\0') + "0");
  EXPECT_EQ(with_chosen_plotter(full_common.substr(0, 27), 5), full_common.substr(0, 26) + "5");
}

TEST(ControlRecordPlotter, ChainBackRebuildsNameDriveModelAndPort) {
  std::string given = full_common + "EXTRA";
  const std::string back = chain_back_record(given, "HOUSE", "B:", 3, "1");
  EXPECT_EQ(back, "HOUSE   "s + full_common.substr(8, 14) + "B:" + full_common.substr(24, 3) + "3" +
                      full_common.substr(28, 2) + "1");
  EXPECT_EQ(back.size(), 31u);
  // Long texts are cut to their fields, missing positions are NUL.
  EXPECT_EQ(chain_back_record("CASTLE  0199", "LONGERNAME", "B:X", 12, "21"),
            "LONGERNA"s + "0199" + std::string(10, '\0') + "B:" + std::string(3, '\0') + "1" +
                std::string(2, '\0') + "2");
}

// The whole round: the menu program's merge, the plotter select menu, the chain-back, and the
// next start of the menu program, which stores what the plotter program changed.
TEST(ControlRecordPlotter, PlotterChangesReachTheFileThroughTheNextMerge) {
  platform::FakeHost host;
  host.write_file("CONTROL.REC", file_record(saved_record));
  ControlRecord menu(host.drives, "");
  menu.start_up_merge();

  std::string common = menu.common_storage();
  const auto fields = take_plotter_fields(common);
  ASSERT_TRUE(fields.has_value());
  common = with_chosen_plotter(common, 5);  // SIX SHOOTER, worked as model 2
  common = chain_back_record(common, "CASTLE  ", "B:", 2, "1");

  ControlRecord next(host.drives, common);
  next.start_up_merge();
  const std::string expected =
      "CASTLE  "s + "0199" + "ROOMS   " + "3 " + "B:" + "B:" + "52" + "1" + "Z" + "1";
  EXPECT_EQ(next.common_storage(), expected);
  EXPECT_EQ(control_file(host), file_record(expected));
}

}  // namespace
}  // namespace quillet
