// Fuzz target: any common storage (as bytes and as its hexadecimal carrier) and any CONTROL.REC
// through the menu program's merge and save, and the plotter program's takes and writes.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "common/control_record.h"
#include "fuzz/fault_plan.h"
#include "fuzz/fuzz_support.h"
#include "platform/chain.h"
#include "platform/disk.h"

using namespace quillet;
using quillet::fuzz::check;
namespace layout = quillet::record_layout;

namespace {

struct Drive {
  fuzz::ScratchDir dir;
  platform::Drives drives{dir.path(), {}};
  void put_control_file(std::string_view bytes) const {
    std::ofstream f(dir.path() / "CONTROL.REC", std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// Built on the first call and kept for later inputs, so a CONTROL.REC from an earlier input stays
// until put_control_file truncates it.
Drive& drive() {
  static Drive d;
  return d;
}

std::string file_bytes_now(const Drive& d) {
  std::ifstream f(d.dir.path() / "CONTROL.REC", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What a field of a record of that length must hold: the part of the field within it.
std::string_view expected_field(std::string_view common, layout::Field field) {
  // substr throws when the offset lies beyond the end, so a field starting there must give empty
  // text first. A field cut by the end gives its front part: offset 10 and width 5 in a 12-byte
  // record give 2 bytes.
  if (common.size() <= field.offset()) return {};
  return common.substr(field.offset(), field.width);
}

// Tests both directions: arbitrary text through the decoder, then the same bytes as raw storage
// through encoder and decoder.
void check_common_storage_carrier(std::string_view bytes) {
  const std::string decoded = platform::decode_common_storage(bytes);
  check(decoded.size() <= platform::common_storage_limit, "decoded common storage is too long");
  if (!decoded.empty()) {
    std::string upper(bytes);
    // The encoder must write capital digits, so an input in small letters is raised before
    // comparing: "4a" decodes and must come back as "4A".
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
    check(platform::encode_common_storage(decoded) == upper,
          "decoded common storage does not encode back", bytes);
  }
  // Cut to the limit because decoded storage may not be longer, so a longer string could not come
  // back whole.
  const std::string_view some = bytes.substr(0, platform::common_storage_limit);
  check(platform::decode_common_storage(platform::encode_common_storage(some)) == some,
        "common storage does not survive its carrier", some);
}

void check_takes(std::string_view common, std::int32_t number) {
  const WorkingValues v = take_working_values(common);
  check(v.drawing_name == expected_field(common, layout::drawing_name) &&
            v.template_name == expected_field(common, layout::template_name) &&
            v.drawing_drive == expected_field(common, layout::drawing_drive) &&
            v.template_drive == expected_field(common, layout::template_drive) &&
            v.plotter_fields == expected_field(common, layout::plotter_fields) &&
            v.colour_flag == expected_field(common, layout::colour_flag) &&
            v.comm_port == expected_field(common, layout::comm_port),
        "a working value is not its field of common storage", common);

  const auto fields = take_plotter_fields(common);
  // A single byte of common storage is enough to give plotter fields; only an empty one gives
  // none.
  check(fields.has_value() == !common.empty(), "the plotter program's start is wrong", common);
  if (fields) {
    check(fields->plotter_model >= 0 && fields->plotter_model <= 9 && fields->colour_number >= 0 &&
              fields->colour_number <= 9,
          "a one-digit field gave a number beyond one digit", common);
  }

  // The number is any 32-bit value, negative ones included, and must still become one decimal
  // digit.
  const char digit = record_digit(number);
  check(digit >= '0' && digit <= '9', "record_digit gave something but a digit");

  const std::string chosen = with_chosen_plotter(common, number);
  // Positions count from 1, so position 27 is index 26; the size test comes first to keep the
  // index in range.
  check(chosen.size() >= 27 && chosen[26] == digit, "the chosen plotter is not in position 27",
        chosen);
  // A short record grows just far enough to hold the digit and a longer one keeps its length: 10
  // becomes 27, 31 stays 31.
  check(chosen.size() == std::max<std::size_t>(27, common.size()),
        "the plotter select write changed the record's length", chosen);

  // The pieces may be shorter than asked for, down to empty, yet the record must have its full
  // fixed length.
  const std::string back = chain_back_record(common, common.substr(0, 10), common.substr(0, 3),
                                             number, common.substr(0, 2));
  check(back.size() == layout::length, "the chain-back record is not 31 long", back);
  check(back[27] == digit, "the plotter model is not in position 28", back);
}

void check_merge(std::string_view common, std::string_view file_bytes, std::string_view name) {
  Drive& d = drive();
  d.put_control_file(file_bytes);
  // Read before the merge as the reference for the later records; record 1 must come back 128 long
  // even from an empty or short file.
  const ControlFile before = read_control_file(d.drives);
  check(before.record.size() == control_file_record_length, "record 1 is not 128 long");

  ControlRecord record(d.drives, std::string(common));
  record.start_up_merge();
  check(record.common_storage().size() == layout::length, "merged common storage is not 31 long",
        record.common_storage());
  check(record.last_saved().has_value(), "a merge that wrote the file saved nothing");
  const ControlFile after = read_control_file(d.drives);
  check(after.had_record, "the merge left no record 1");
  check(after.record.substr(0, layout::length) == record.common_storage(),
        "record 1 is not the merged common storage", after.record);
  check(after.rest == before.rest, "the records after record 1 were changed");

  // A changed watched value is saved, and what was saved is read back the next time.
  record.values().drawing_name = std::string(name);
  // The new name may equal the merged one, leaving nothing changed; the checks below must hold
  // either way.
  record.save_if_changed();
  const ControlFile saved = read_control_file(d.drives);
  check(saved.rest == before.rest, "saving changed the records after record 1");
  check(record.last_saved() && record.last_saved()->drawing_name == record.values().drawing_name,
        "the saved values are not the working values");

  // A disk failure during the merge: CONTROL.REC is the file it was, byte for byte, no
  // temporary file is left, and nothing counts as saved (so the next save writes again).
  d.put_control_file(file_bytes);
  // Taken again after the file is restored, since the merge and save above have rewritten it.
  const std::string original = file_bytes_now(d);
  const fuzz::FaultPlan plan = fuzz::fault_plan(
      file_bytes, {platform::Operation::open, platform::Operation::read, platform::Operation::write,
                   platform::Operation::close, platform::Operation::rename});
  bool saved_after_failure = false;
  const bool ran = fuzz::run_with_fault(d.dir.path(), plan, [&](platform::Drives& drives) {
    ControlRecord faulted(drives, std::string(common));
    try {
      faulted.start_up_merge();
    } catch (const platform::HostFailure&) {
      // Noted here because the faulted record is gone once the exception leaves the lambda; the
      // rethrow lets run_with_fault see the failure.
      saved_after_failure = faulted.last_saved().has_value();
      throw;
    }
  });
  const std::vector<std::string> names = fuzz::names_in(d.dir.path());
  check(names.size() == 1 && names[0] == "CONTROL.REC", "a failed merge left another file");
  // A merge that ran to its end may rewrite the file, so these two checks apply only when the
  // fault stopped it. The directory check above holds for both outcomes.
  if (!ran) {
    check(file_bytes_now(d) == original, "a failed merge changed CONTROL.REC");
    check(!saved_after_failure, "a failed merge counts as saved");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint8_t share = in.byte();
  std::int32_t number = 0;
  // Builds the number from four bytes, highest first, shifting as unsigned so that no signed
  // overflow occurs: 0, 0, 1, 2 give 258 and four bytes of 255 give -1.
  for (int i = 0; i < 4; ++i)
    number = static_cast<std::int32_t>((static_cast<std::uint32_t>(number) << 8) | in.byte());
  const std::string_view common = in.take_share(share);
  const std::string_view file_bytes = in.rest();

  check_common_storage_carrier(common);
  check_takes(common, number);
  // Only the merge gets common storage cut to the limit; the checks before it take the full
  // length. The new drawing name is the first 8 bytes of the file image, or fewer if it is
  // shorter.
  check_merge(common.substr(0, platform::common_storage_limit), file_bytes,
              file_bytes.substr(0, 8));
  return 0;
}
