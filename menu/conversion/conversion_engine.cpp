// The resolution conversion engine and the file loop of a conversion.
#include "menu/conversion/conversion_engine.h"

#include <filesystem>

#include "common/drawing_file.h"
#include "common/numbers.h"
#include "menu/conversion/conversion_strings.h"
#include "menu/places.h"

namespace quillet::menu {

namespace conversion_steps {
const Step open_file_to_convert{"opening the file to convert"};
const Step write_converted_file{"writing a converted file"};
}  // namespace conversion_steps

namespace fs = std::filesystem;

ConversionEngine::ConversionEngine(platform::Drives& drives, std::size_t batch_bytes)
    : drives_(drives), batch_bytes_(batch_bytes), kind_(&conversion_kind(1)) {}

void ConversionEngine::set_up_run() {
  stop_ = false;
  first_file_ = true;
  batches_ = 0;
}

void ConversionEngine::set_message(std::string_view text, bool steady) {
  message_ = text;
  message_steady_ = steady;
}

void ConversionEngine::refuse(std::string_view message) {
  set_message(message, false);
  stop_ = true;
}

void ConversionEngine::read_old_file(int kind, std::string_view old_path, std::string& new_path) {
  kind_ = &conversion_kind(kind);
  old_path_ = old_path;
  start_buffer();
  header_.clear();
  // A drive not ready asks for the data disk (the menu's failure rules) and opens again here.
  platform::RecordFile file = lands_at(Place::conversion_open, [&] {
    const DuringStep during(conversion_steps::open_file_to_convert);
    return drives_.open(old_path, drawing_record_length);
  });
  input_open_ = true;
  bool first_record = true;
  std::size_t min_length = min_string_length_without_header;
  for (;;) {
    std::optional<std::string> record = file.read_next();
    if (!record) break;
    if (first_record) {
      first_record = false;
      const bool header = is_header(*record);
      min_length = header ? min_string_length_with_header : min_string_length_without_header;
      if (header) header_ = normalised_header(*record);
      if (!header_check()) {
        file.close();
        input_open_ = false;
        return;
      }
      // The header record holds no strings; its text must never be written as one.
      if (header) continue;
    }
    if (buffered_bytes_ >= batch_bytes_) {
      batch_step(new_path);
      if (stop_) {
        file.close();
        input_open_ = false;
        return;
      }
    }
    for (const std::string_view s : scan_record_views(*record, min_length)) add_string(s);
  }
  file.close();
  input_open_ = false;
  if (first_record) {
    // Nothing to convert. The old system deleted the empty file its opening had made; here
    // opening creates nothing, and an empty file someone else made is not ours to delete.
    stop_ = true;
  } else {
    first_file_ = false;
    prepare_strings();
  }
  if (stop_ && first_file_) {
    set_message(std::string(old_path) + std::string(conversion_messages::not_found), false);
  } else {
    set_message(conversion_messages::complete, true);
  }
}

bool ConversionEngine::header_check() {
  if (!kind_->drawing) return true;  // templates keep their header record as it is
  const std::string_view h = header_;
  if (kind_->to_high) {
    if (h.starts_with("CM")) {
      header_ = "CH140000" + std::string(chars_at(h, 9));
      return true;
    }
    refuse(conversion_messages::already_high);
    return false;
  }
  if (h.starts_with("CH")) {
    header_ = "CM140901" + std::string(chars_at(h, 9));
    return true;
  }
  if (h.starts_with("CM")) {
    refuse(conversion_messages::already_medium);
    return false;
  }
  // No header: an old high-resolution drawing gets a new medium header.
  header_ = blank_filled("CM14091100", drawing_record_length);
  return true;
}

void ConversionEngine::prepare_strings() {
  for (std::string& s : strings()) s = prepare_string(std::move(s), *kind_);
}

void ConversionEngine::rescale() {
  for (std::string& s : strings()) {
    if (!s.empty()) rescale_string(s, *kind_);
  }
}

void ConversionEngine::batch_step(std::string& new_path) {
  prepare_strings();
  write_strings(new_path);
  start_buffer();
  ++batches_;
}

void ConversionEngine::convert_and_write(std::string& new_path) {
  write_strings(new_path);
  // Read to its end and written whole: the converted file takes its place.
  if (!stop_ && !input_open_ && output_) {
    const DuringStep during(conversion_steps::write_converted_file);
    flush_output();
    output_->commit();
    output_.reset();
  }
}

void ConversionEngine::write_strings(std::string& new_path) {
  const DuringStep during(conversion_steps::write_converted_file);
  rescale();
  // Everything is rescaled before anything is written: a string grown beyond a record refuses
  // the whole file, and an unfinished converted file never takes the place of the old one.
  for (const std::string& s : strings()) {
    if (s.size() > drawing_record_length) {
      pending_output_.clear();
      output_.reset();
      refuse(conversion_messages::too_long);
      return;
    }
  }
  if (!new_path.empty()) {
    open_output(new_path);
    if (stop_) return;
  }
  RecordPacker packer;
  for (std::string& s : strings()) {
    if (s.size() < min_string_length_with_header) continue;
    if (kind_->to_high) force_colour_1(s, kind_->drawing);
    const std::string_view key = chars_at(s, 1, 4);
    if (first_in_file_) {
      first_in_file_ = false;
      last_group_key_ = key;
    } else if (key != last_group_key_) {
      last_group_key_ = key;
      // Four digits are all the field has; beyond 9999 groups share the last number.
      if (group_counter_ < 9999) ++group_counter_;
    }
    if (kind_->drawing) {
      // The group counter as four digits in characters 1-4 (every string written has 16).
      int v = group_counter_;
      for (std::size_t i = 4; i-- > 0; v /= 10) s[i] = static_cast<char>('0' + v % 10);
    }
    if (!packer.fits(s)) {
      patch_template_record(packer.pending(), *kind_);
      write_record(packer.take());
    }
    packer.append(s);
  }
  // The last record of a batch gets no template patch.
  if (!packer.empty()) write_record(packer.take());
}

void ConversionEngine::open_output(std::string& new_path) {
  if (same_host_file(drives_, old_path_, new_path)) {
    refuse(conversion_messages::same_name);
    return;
  }
  const fs::path target = drives_.host_path(new_path);
  path_being_written_ = new_path;
  if (target.empty()) {
    // A name that can name no host file on its drive: nothing is written.
    platform::report_failure(platform::HostFailure{platform::FailureKind::not_ready,
                                                   platform::Operation::write, new_path, 0});
  }
  output_ = std::make_unique<platform::FileWriter>(
      target, platform::WriteTarget::drive_file,
      [this](platform::Operation op, const fs::path& p) -> std::optional<platform::HostFailure> {
        drives_.check_fault(op, p);
        return std::nullopt;
      });
  new_path.clear();
  first_in_file_ = true;
  group_counter_ = 1;
  // The header goes first, also for a file without strings: its resolution must stay.
  if (!header_.empty()) write_record(header_);
  header_.clear();
}

void ConversionEngine::write_record(std::string_view text) {
  if (!output_) return;
  pending_output_.append(text.substr(0, drawing_record_length));
  pending_output_.append(drawing_record_length - std::min(text.size(), drawing_record_length), ' ');
  if (pending_output_.size() >= output_chunk_bytes) flush_output();
}

void ConversionEngine::flush_output() {
  if (output_ && !pending_output_.empty()) output_->append(pending_output_);
  pending_output_.clear();
}

void ConversionEngine::add_string(std::string_view s) {
  if (count_ < slots_.size()) {
    slots_[count_].assign(s);
  } else {
    slots_.emplace_back(s);
  }
  ++count_;
  buffered_bytes_ += s.size();
}

void ConversionEngine::start_buffer() {
  count_ = 0;
  buffered_bytes_ = 0;
}

void ConversionEngine::empty_drawing_record_buffer() {
  start_buffer();
  std::vector<std::string>().swap(slots_);
}

void ConversionEngine::close_all_files() {
  // The old file is closed wherever its reading is left (by the RecordFile going out of scope).
  input_open_ = false;
  pending_output_.clear();
  output_.reset();  // an unfinished converted file: its temporary file goes
}

void convert_files(ConversionEngine& engine, int kind, std::string& old_path,
                   std::string& new_path) {
  const ConversionKind& k = conversion_kind(kind);
  for (;;) {
    engine.read_old_file(kind, old_path, new_path);
    if (engine.stopped()) break;
    engine.convert_and_write(new_path);
    if (engine.stopped() || !k.drawing) break;
    // The next page row file, old and new.
    const int next = integer_value(numeric_value(path_digits(engine.path_being_written()))) + 1;
    // Two digits are all a page row number has: a drawing ends at its 99th page row.
    if (next > max_page_row) break;
    const std::string page = page_row_text(next);
    old_path = with_path_digits(old_path, page);
    new_path = with_path_digits(engine.path_being_written(), page);
  }
  engine.clear_stop();
}

bool same_host_file(platform::Drives& drives, std::string_view a, std::string_view b) {
  const platform::OldPath pa = platform::parse_old_path(a);
  const platform::OldPath pb = platform::parse_old_path(b);
  const auto ready = [&](const platform::OldDrive& drive) {
    fs::path dir;
    if (drive.kind == platform::OldDrive::Kind::default_drive) dir = drives.default_dir();
    if (drive.kind == platform::OldDrive::Kind::letter) dir = drives.drive_dir(drive.letter);
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec);
  };
  // A name that names no host file, or a drive that is not ready, cannot be looked into (its
  // opening will say so): the texts decide.
  if (pa.name.empty() || pb.name.empty() || !ready(pa.drive) || !ready(pb.drive)) {
    return platform::capitals(a) == platform::capitals(b);
  }
  const fs::path ha = drives.host_path(a);
  const fs::path hb = drives.host_path(b);
  std::error_code ec1, ec2;
  const fs::path ca = fs::weakly_canonical(ha, ec1);
  const fs::path cb = fs::weakly_canonical(hb, ec2);
  if (!ec1 && !ec2 && ca == cb) return true;
  return platform::same_host_file(ha, hb);
}

}  // namespace quillet::menu
