// The 31-character control record both programs share, and its file CONTROL.REC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace quillet {

// Layout of the control record, positions counted from 1.
namespace record_layout {

struct Field {
  std::size_t position;  // first position, from 1
  std::size_t width;
  constexpr std::size_t offset() const { return position - 1; }
};

inline constexpr std::size_t length = 31;
inline constexpr Field drawing_name{1, 8};
inline constexpr Field record_mark{9, 4};  // "0199" as the menu program writes it
inline constexpr Field template_name{13, 8};
inline constexpr Field printer_model{21, 2};   // 21: printer menu number "1"-"9"; 22: a blank
inline constexpr Field printer_number{21, 1};  // what the merge takes from the file
inline constexpr Field drawing_drive{23, 2};
inline constexpr Field template_drive{25, 2};
inline constexpr Field plotter_fields{27, 2};  // the menu program carries 27-28 as one field
inline constexpr Field chosen_plotter{27, 1};  // plotter select menu number "1"-"5"
inline constexpr Field model_in_use{28, 1};    // "0"-"3"
inline constexpr Field colour_flag{29, 1};     // "1": white on blue
inline constexpr Field reserved{30, 1};        // carried, never interpreted
inline constexpr Field comm_port{31, 1};       // "1" or "2"

}  // namespace record_layout

// CONTROL.REC: record 1 of a file of 128-byte records on the default drive.
inline constexpr std::string_view control_file_name = "CONTROL.REC";
inline constexpr std::size_t control_file_record_length = 128;
inline constexpr std::string_view record_mark_value = "0199";

// The characters of `field` within `record`: as many of them as the record holds, so a short
// record gives a short or empty value. Never reads past the record.
std::string field_of(std::string_view record, record_layout::Field field);

// A number as the record holds it: its first decimal digit. A value 0-9 gives its digit; for
// any other value the first digit of its magnitude is written (12 gives "1", -3 gives "3"),
// which is what the old system wrote for such values.
char record_digit(std::int32_t value);

// The numeric value of a one-character field, 0 when it holds no digit (a NUL, a blank, a
// letter, a missing position).
std::int16_t field_number(std::string_view record, record_layout::Field field);

// The working values of the menu program, all text. Values taken from common storage have the
// field's width (less when common storage was shorter); values taken from CONTROL.REC by the
// start-up merge have the field's width too, except the printer model, which is taken as
// position 21 alone.
struct WorkingValues {
  std::string drawing_name;
  std::string template_name;
  std::string printer_model;
  std::string drawing_drive;
  std::string template_drive;
  std::string plotter_fields;
  std::string colour_flag;
  std::string comm_port;
};

// The six working values that save if changed watches (the plotter fields and the
// communication port are not among them).
struct WatchedValues {
  std::string drawing_name;
  std::string template_name;
  std::string drawing_drive;
  std::string template_drive;
  std::string printer_model;
  std::string colour_flag;
  bool operator==(const WatchedValues&) const = default;
};

WatchedValues watched_values(const WorkingValues& values);

// Each working value is the substring of common storage at its field's positions. An empty
// common storage gives empty values; a shorter one gives each field what lies within it (a
// field partly beyond the end is short, one wholly beyond it empty); characters beyond
// position 31 are ignored. Positions 9-12 and 30 are not taken. Bytes are taken as they are,
// NUL and 255 included.
WorkingValues take_working_values(std::string_view common);

// The menu program's control record: its working values, common storage as the program will
// hand it on, the last-saved values, and CONTROL.REC on the default drive.
//
// Disk failures go to platform::report_failure from the disk layer, which hands them to the
// program's handler; the handler does not return, so the routine that met the failure ends
// there. CONTROL.REC is replaced whole (temporary file and rename), so a failed write leaves
// the old file as it was. After a failure at the write, common storage already holds the
// merged record and the working values hold what the merge took; the last-saved values are
// left as they were, so the next save_if_changed writes again. The file is never left open.
class ControlRecord {
 public:
  // Takes the working values from `common` (the program's common storage at start).
  ControlRecord(platform::Drives& drives, std::string common);

  // Reads record 1 of CONTROL.REC (creating the file when missing), reconciles it with the
  // working values, sets common storage to the merged 31 characters, writes the file and
  // records the last-saved values.
  void start_up_merge();
  // Writes CONTROL.REC (the merge with the current working values; common storage is not
  // read again) when one of the six watched values differs from its last-saved value, or when
  // no merge has completed yet (one failed at the read or the write).
  void save_if_changed();

  WorkingValues& values() { return values_; }
  const WorkingValues& values() const { return values_; }
  // The record to hand to a chained program: the merged 31 characters after a merge, before
  // that the common storage the program was started with.
  const std::string& common_storage() const { return common_; }
  // nullopt until a merge has written the file.
  const std::optional<WatchedValues>& last_saved() const { return last_saved_; }
  // True while CONTROL.REC is being written, so the failure handler can tell a failure of
  // this write (a full disk above all) from the same failure elsewhere.
  bool writing() const { return writing_; }

 private:
  void merge();

  platform::Drives& drives_;
  WorkingValues values_;
  std::string common_;
  std::optional<WatchedValues> last_saved_;
  bool writing_ = false;
};

// Record 1 of CONTROL.REC as the merge sees it, and the records after it.
struct ControlFile {
  std::string record;             // 128 bytes
  std::vector<std::string> rest;  // records 2 on, as read; the last may be short
  bool had_record = false;        // false: record holds the values for a new file
};

// Reads CONTROL.REC. A missing or empty file, or one shorter than the 31 characters of the
// control record, has no record 1: record is 128 NUL bytes with "TUTORIAL", "SYSTEMS ", "B:"
// and "B:" placed. A record 1 that the file holds only in part (31 to 127 bytes) counts as
// present; the bytes the file does not have read as NUL. Records after record 1 are kept with
// their exact length so the rewrite leaves them as they were.
ControlFile read_control_file(platform::Drives& drives);

// The plotter program's values taken at its start.
struct PlotterStartFields {
  std::string drawing_name;    // 1-8
  std::string drawing_drive;   // 23-24
  std::string template_drive;  // 25-26
  std::int16_t plotter_model;  // numeric value of 28
  std::int16_t colour_number;  // numeric value of 29
  std::string port;            // 31
};

// nullopt when common storage is empty (the plotter program then ends at once). A short
// common storage gives short or empty texts and 0 for missing numbers.
std::optional<PlotterStartFields> take_plotter_fields(std::string_view common);

// The plotter select menu on leaving: positions 1-26 + the chosen plotter's digit + positions
// 28 to the end. Positions 1-26 missing from a short common storage are filled with NUL, so the
// digit always lands in position 27.
std::string with_chosen_plotter(std::string_view common, std::int32_t chosen);

// The plotter program's chain-back: drawing name (8) + positions 9-22 + drawing drive (2) +
// positions 25-27 + the plotter model's digit + positions 29-30 + port (1), 31 characters.
// Name, drive and port are blank-filled or cut to their widths; positions missing from a
// short common storage are NUL.
std::string chain_back_record(std::string_view common, std::string_view drawing_name,
                              std::string_view drawing_drive, std::int32_t plotter_model,
                              std::string_view port);

}  // namespace quillet
