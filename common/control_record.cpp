// The control record: its fields, the menu program's merge with CONTROL.REC and save, and the
// plotter program's writes into common storage.
#include "common/control_record.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/failure_rules.h"
#include "common/numbers.h"

namespace quillet {
namespace {

namespace layout = record_layout;

// Puts `value` into `field` of `record` (which is long enough) left-justified, blank-filled or
// cut to the field's width: how the merge stores a working value.
void store(std::string& record, layout::Field field, std::string_view value) {
  for (std::size_t i = 0; i < field.width; ++i) {
    record[field.offset() + i] = i < value.size() ? value[i] : ' ';
  }
}

std::string fitted(std::string_view value, std::size_t width) {
  std::string out(value.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Positions first..last of `record` (from 1), NUL where the record is shorter.
std::string positions(std::string_view record, std::size_t first, std::size_t last) {
  std::string out(last - first + 1, '\0');
  for (std::size_t p = first; p <= last && p <= record.size(); ++p) out[p - first] = record[p - 1];
  return out;
}

bool is_return_answer(std::string_view value) { return value == "R" || value == "r"; }

// Drawing name, template name and printer model: a working value other than empty or a bare
// "R" (the answer that goes back, never a name) is stored; otherwise the file's value is taken.
void store_or_take_name(std::string& record, layout::Field field, std::string& value,
                        layout::Field taken) {
  if (!value.empty() && !is_return_answer(value)) {
    store(record, field, value);
  } else {
    value = field_of(record, taken);
  }
}

// Drives and port: a working value is stored; an empty one takes the file's value unless the
// field starts with NUL (a new file), in which case the default goes into both.
void store_or_take_or_default(std::string& record, layout::Field field, std::string& value,
                              std::string_view fallback) {
  if (!value.empty()) {
    store(record, field, value);
  } else if (record[field.offset()] != '\0') {
    value = field_of(record, field);
  } else {
    store(record, field, fallback);
    value = std::string(fallback);
  }
}

std::string new_file_record() {
  std::string record(control_file_record_length, '\0');
  store(record, layout::drawing_name, "TUTORIAL");
  store(record, layout::template_name, "SYSTEMS ");
  store(record, layout::drawing_drive, "B:");
  store(record, layout::template_drive, "B:");
  return record;
}

// Clears a flag when the write ends, also when a failure leaves it.
class WritingScope {
 public:
  explicit WritingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~WritingScope() { flag_ = false; }
  WritingScope(const WritingScope&) = delete;
  WritingScope& operator=(const WritingScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::string field_of(std::string_view record, layout::Field field) {
  if (field.offset() >= record.size()) return {};
  return std::string(record.substr(field.offset(), field.width));
}

char record_digit(std::int32_t value) {
  // The magnitude as an unsigned 64-bit value, so the most negative value has one too.
  std::uint64_t magnitude = value < 0
                                ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value))
                                : static_cast<std::uint64_t>(value);
  while (magnitude >= 10) magnitude /= 10;
  return static_cast<char>('0' + magnitude);
}

std::int16_t field_number(std::string_view record, layout::Field field) {
  return integer_value(numeric_value(field_of(record, field)));
}

WatchedValues watched_values(const WorkingValues& values) {
  return {values.drawing_name,   values.template_name, values.drawing_drive,
          values.template_drive, values.printer_model, values.colour_flag};
}

WorkingValues take_working_values(std::string_view common) {
  if (common.size() > layout::length) common = common.substr(0, layout::length);
  WorkingValues values;
  values.drawing_name = field_of(common, layout::drawing_name);
  values.template_name = field_of(common, layout::template_name);
  values.printer_model = field_of(common, layout::printer_model);
  values.drawing_drive = field_of(common, layout::drawing_drive);
  values.template_drive = field_of(common, layout::template_drive);
  values.plotter_fields = field_of(common, layout::plotter_fields);
  values.colour_flag = field_of(common, layout::colour_flag);
  values.comm_port = field_of(common, layout::comm_port);
  return values;
}

ControlFile read_control_file(platform::Drives& drives) {
  ControlFile file;
  platform::RecordFile records = drives.open(control_file_name, control_file_record_length);
  std::vector<std::string> read;
  while (std::optional<std::string> record = records.read_next()) read.push_back(*record);
  // The disk layer blank-fills a short last record; what the file really holds of it decides
  // whether a lone record 1 is a control record and which bytes are kept.
  const std::size_t last_length =
      read.empty() ? 0 : records.stored_length(static_cast<int>(read.size()));
  records.close();
  if (read.empty() || (read.size() == 1 && last_length < layout::length)) {
    // No record 1, or one too short to hold a control record: a new file.
    file.record = new_file_record();
    return file;
  }
  file.had_record = true;
  file.record = std::move(read.front());
  file.record.resize(control_file_record_length, '\0');
  if (read.size() == 1) {
    // Bytes record 1 does not have on disk are NUL, not the disk layer's blank fill.
    std::fill(file.record.begin() + static_cast<std::ptrdiff_t>(last_length), file.record.end(),
              '\0');
    return file;
  }
  file.rest.assign(std::make_move_iterator(read.begin() + 1), std::make_move_iterator(read.end()));
  file.rest.back().resize(last_length);
  return file;
}

ControlRecord::ControlRecord(platform::Drives& drives, std::string common)
    : drives_(drives), values_(take_working_values(common)), common_(std::move(common)) {}

void ControlRecord::start_up_merge() { merge(); }

void ControlRecord::save_if_changed() {
  if (last_saved_ && *last_saved_ == watched_values(values_)) return;
  merge();
}

void ControlRecord::merge() {
  ControlFile file = read_control_file(drives_);
  std::string& record = file.record;
  store_or_take_name(record, layout::drawing_name, values_.drawing_name, layout::drawing_name);
  store_or_take_name(record, layout::printer_model, values_.printer_model, layout::printer_number);
  store_or_take_name(record, layout::template_name, values_.template_name, layout::template_name);
  if (!values_.colour_flag.empty()) {
    store(record, layout::colour_flag, values_.colour_flag);
  } else {
    values_.colour_flag = field_of(record, layout::colour_flag);
  }
  store_or_take_or_default(record, layout::drawing_drive, values_.drawing_drive, "B:");
  store_or_take_or_default(record, layout::template_drive, values_.template_drive, "B:");
  if (!values_.plotter_fields.empty()) {
    store(record, layout::plotter_fields, values_.plotter_fields);
  } else if (record[layout::plotter_fields.offset()] != '\0') {
    values_.plotter_fields = field_of(record, layout::plotter_fields);
  }
  store_or_take_or_default(record, layout::comm_port, values_.comm_port, "1");
  // The reserved position stays as the file has it.
  store(record, layout::record_mark, record_mark_value);
  common_ = record.substr(0, layout::length);

  std::vector<std::string> records;
  records.reserve(1 + file.rest.size());
  records.push_back(std::move(record));
  for (std::string& later : file.rest) records.push_back(std::move(later));
  {
    WritingScope scope(writing_);
    const DuringStep during(steps::write_control_record);
    drives_.replace(control_file_name, control_file_record_length, records);
  }
  last_saved_ = watched_values(values_);
}

std::optional<PlotterStartFields> take_plotter_fields(std::string_view common) {
  if (common.empty()) return std::nullopt;
  PlotterStartFields fields;
  fields.drawing_name = field_of(common, layout::drawing_name);
  fields.drawing_drive = field_of(common, layout::drawing_drive);
  fields.template_drive = field_of(common, layout::template_drive);
  fields.plotter_model = field_number(common, layout::model_in_use);
  fields.colour_number = field_number(common, layout::colour_flag);
  fields.port = field_of(common, layout::comm_port);
  return fields;
}

std::string with_chosen_plotter(std::string_view common, std::int32_t chosen) {
  std::string out = positions(common, 1, 26);
  out.push_back(record_digit(chosen));
  if (common.size() > 27) out.append(common.substr(27));
  return out;
}

std::string chain_back_record(std::string_view common, std::string_view drawing_name,
                              std::string_view drawing_drive, std::int32_t plotter_model,
                              std::string_view port) {
  std::string out = fitted(drawing_name, 8);
  out += positions(common, 9, 22);
  out += fitted(drawing_drive, 2);
  out += positions(common, 25, 27);
  out.push_back(record_digit(plotter_model));
  out += positions(common, 29, 30);
  out += fitted(port, 1);
  return out;
}

}  // namespace quillet
