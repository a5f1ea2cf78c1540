// Fuzz target: any bytes as the page row files or the template to convert, through the
// resolution conversion engine of each kind; then the same conversion with a small batch
// budget, and once more on drives that fail one step (fuzz/fault_plan.h).
//
// Input: byte 0 the kind (1-4); byte 1 options: bit 0 earlier files of the new name, bit 1 the
// new name the same as the old, bit 2 the converted files on drive A, bits 4-5 how many page
// rows the bytes make (1-3); byte 2 where the bytes are cut between the page rows (below 128:
// each page row but the last is 1-16 whole records; else a share of the rest). The rest is the
// file bytes.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/drawing_file.h"
#include "fuzz/fault_plan.h"
#include "fuzz/fuzz_support.h"
#include "menu/conversion/conversion_engine.h"
#include "platform/fake/fake_host.h"

using namespace quillet;
using namespace quillet::menu;
using quillet::fuzz::check;

namespace {

namespace msg = conversion_messages;

struct Layout {
  const ConversionKind* kind;
  int rows;  // page row files (1 for a template)
  bool earlier;
  bool same_name;
  bool drive_a;
  std::vector<std::string> old_files;  // page row 01, 02, ... (or the template)
};

// Host file names (relative to the default drive) of the old and new file of page row `row`.
std::string old_file(const Layout& l, int row) {
  return l.kind->drawing ? "B/OLD.P0" + std::to_string(row)
                         : "B/OLD" + std::string(l.kind->old_extension);
}
std::string new_file(const Layout& l, int row) {
  const std::string drive = l.drive_a ? "A/" : "B/";
  const std::string name = l.same_name ? "OLD" : "NEW";
  return l.kind->drawing ? drive + name + ".P0" + std::to_string(row)
                         : drive + name + std::string(l.kind->new_extension);
}
std::string earlier_text(int row) {
  return "earlier file " + std::to_string(row) + " of the new name";
}

void lay_out(const platform::FakeHost& fake, const Layout& l) {
  for (int r = 1; r <= l.rows; ++r) fake.write_file(old_file(l, r), l.old_files[r - 1]);
  if (l.earlier && !l.same_name) {
    for (int r = 1; r <= (l.kind->drawing ? 3 : 1); ++r) {
      fake.write_file(new_file(l, r), earlier_text(r));
    }
  }
}

// The strings of a converted file's data records as the packer joined them: pieces between
// separators; the last piece of a record without its blank filling.
// The last piece keeps its blank filling, which the format cannot tell from blanks the string
// ends with: compare with same_strings.
struct Converted {
  std::string header;
  std::vector<std::string> strings;
};

std::string_view without_trailing_blanks(std::string_view s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The strings of a converted file are `want` (or `want` with blanks after them, as the last of
// a record is filled).
bool same_strings(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (without_trailing_blanks(got[i]) != without_trailing_blanks(want[i])) return false;
    if (!got[i].starts_with(want[i]) && !want[i].starts_with(got[i])) return false;
  }
  return true;
}

Converted split_converted(std::string_view bytes, const ConversionKind& kind,
                          std::string_view path) {
  check(bytes.size() % drawing_record_length == 0, "a converted file is not whole records of 255",
        path);
  Converted c;
  for (std::size_t at = 0; at < bytes.size(); at += drawing_record_length) {
    std::string_view record = bytes.substr(at, drawing_record_length);
    if (at == 0 && is_header(record)) {
      c.header = record;
      continue;
    }
    for (;;) {
      const std::size_t sep = record.find(string_separator);
      const std::string_view piece = record.substr(0, sep);
      check(piece.size() >= min_string_length_with_header,
            "a converted file holds a string shorter than 16", piece);
      c.strings.emplace_back(piece);
      if (sep == std::string_view::npos) break;
      record.remove_prefix(sep + 1);
    }
  }
  if (kind.drawing) {
    check(c.header.starts_with(kind.to_high ? "CH14" : "CM14"),
          "a converted drawing lacks the header of its new resolution", c.header);
    // Groups renumbered from 0001 in steps of one.
    int last = 0;
    for (const std::string& s : c.strings) {
      check(s.size() >= 4 && s.find_first_not_of("0123456789") >= 4,
            "a converted drawing string has no group number", s);
      const int group = std::stoi(s.substr(0, 4));
      check(group == last || group == last + 1 || (group == 9999 && last == 9999),
            "converted groups are not numbered in steps of one", s);
      check(last != 0 || group == 1, "converted groups do not start at 0001", s);
      last = group;
    }
  }
  return c;
}

struct Outcome {
  std::string message;
  std::optional<platform::HostFailure> failure;
  std::map<std::string, Converted> converted;  // new files that were written, by host name
  std::vector<std::string> buffer;             // the engine's buffer after the run
  int batches = 0;
  std::string stopped_at;  // the old path last read
};

const std::vector<std::string_view>& known_messages() {
  static const std::vector<std::string_view> m{msg::complete, msg::already_high,
                                               msg::already_medium, msg::too_long, msg::same_name};
  return m;
}

// One conversion on a fresh fake host, with the files laid out, a batch budget and an optional
// failure; checks what it leaves on the drives.
// `first_only`: only the first file is read and converted (not the file loop), so that the
// buffer is left holding the strings as written.
Outcome convert(const Layout& l, std::size_t batch_bytes,
                const std::optional<fuzz::FaultPlan>& fault, bool first_only = false) {
  platform::FakeHost fake;
  lay_out(fake, l);
  const std::vector<std::string> before_b = fuzz::names_in(fake.file("B"));
  const std::vector<std::string> before_a = fuzz::names_in(fake.file("A"));
  if (fault) fake.faults.fail(fault->op, fault->nth, fault->kind);

  Outcome out;
  ConversionEngine engine(fake.drives, batch_bytes);
  std::string old_path = std::string("B:OLD     ") + std::string(l.kind->old_extension);
  std::string new_path = std::string(l.drive_a ? "A:" : "B:") + (l.same_name ? "OLD" : "NEW") +
                         "     " + std::string(l.kind->new_extension);
  engine.set_up_run();
  try {
    if (first_only) {
      engine.read_old_file(l.kind->number, old_path, new_path);
      if (!engine.stopped()) engine.convert_and_write(new_path);
    } else {
      convert_files(engine, l.kind->number, old_path, new_path);
    }
    out.message = engine.message();
  } catch (const platform::HostFailure& f) {
    engine.close_all_files();
    if (!fault || f.kind != fault->kind || f.op != fault->op) {
      fuzz::broken("a conversion met a failure other than the injected one", platform::describe(f));
    }
    out.failure = f;
  }
  out.stopped_at = engine.old_path();
  out.batches = engine.batches();
  for (const std::string& s : engine.buffer()) out.buffer.push_back(s);

  if (!out.failure) {
    bool known = out.message.ends_with(msg::not_found);
    for (const std::string_view m : known_messages()) known = known || out.message == m;
    check(known, "a conversion ended with a message of its own", out.message);
  }

  // The old files stay byte for byte.
  for (int r = 1; r <= l.rows; ++r) {
    check(fake.read_file(old_file(l, r)) == l.old_files[r - 1], "a conversion changed its input",
          old_file(l, r));
  }
  // Nothing beside the files of the two names: no temporary file stays.
  for (const auto& [dir, before] : {std::pair{"B", before_b}, std::pair{"A", before_a}}) {
    for (const std::string& name : fuzz::names_in(fake.file(dir))) {
      const bool was = std::find(before.begin(), before.end(), name) != before.end();
      const bool is_new = name.starts_with(l.same_name ? "OLD." : "NEW.");
      check(was || is_new, "a conversion left a file behind", name);
    }
  }
  // Every file of the new name is as it was, or a whole converted file.
  for (int r = 1; r <= (l.kind->drawing ? 3 : 1); ++r) {
    if (l.same_name) break;
    const std::string name = new_file(l, r);
    const std::optional<std::string> now = fake.read_file(name);
    const std::optional<std::string> was =
        l.earlier ? std::optional<std::string>(earlier_text(r)) : std::nullopt;
    if (now == was) continue;
    check(now.has_value(), "a conversion removed an earlier file of the new name", name);
    out.converted[name] = split_converted(*now, *l.kind, name);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::temporary_files_in_memory();
  fuzz::InputReader in(data, size);
  Layout l;
  l.kind = &conversion_kind(1 + in.byte() % 4);
  const std::uint8_t options = in.byte();
  const std::uint8_t cut = in.byte();
  l.earlier = options & 1;
  l.drive_a = options & 4;
  // The same name on the same drive (a template of the same name has another extension).
  l.same_name = (options & 2) != 0 && l.kind->drawing && !l.drive_a;
  l.rows = l.kind->drawing ? 1 + (options >> 4) % 3 : 1;
  for (int r = 1; r < l.rows; ++r) {
    l.old_files.emplace_back(cut < 128 ? in.take((1 + cut % 16) * drawing_record_length)
                                       : in.take_share(cut));
  }
  l.old_files.emplace_back(in.rest());

  const Outcome whole = convert(l, conversion_batch_bytes, std::nullopt);
  if (l.same_name) {
    // Refused (a header refusal may come first), or nothing to convert.
    check(whole.message != msg::complete, "a conversion onto its input was not refused",
          whole.message);
    check(whole.converted.empty(), "a conversion onto its input wrote");
  }
  if (whole.message != msg::complete) {
    // The file the run stopped at is not converted.
    const int row = l.kind->drawing ? std::stoi(std::string(path_digits(whole.stopped_at))) : 1;
    if (row >= 1 && row <= 3 && !l.same_name) {
      check(whole.converted.count(new_file(l, row)) == 0, "a refused or missing file was converted",
            whole.message);
    }
  }

  // The first file alone: the converted file holds the buffer's strings of 16 and more as they
  // were written, in order, none lost, and the same as the whole run wrote.
  const Outcome single = convert(l, conversion_batch_bytes, std::nullopt, true);
  if (single.message == msg::complete && single.batches == 0) {
    const auto it = single.converted.find(new_file(l, 1));
    check(it != single.converted.end(), "a complete conversion wrote no file");
    std::vector<std::string> kept;
    for (const std::string& s : single.buffer) {
      check(s.size() <= drawing_record_length, "a converted string is longer than 255", s);
      if (s.size() >= min_string_length_with_header) kept.push_back(s);
    }
    // A template record's patch may write over the strings of a full record: drawings only.
    if (l.kind->drawing && !same_strings(it->second.strings, kept)) {
      std::string detail;
      for (const std::string& g : it->second.strings) detail += "[" + g + "]";
      detail += " want ";
      for (const std::string& g : kept) detail += "[" + g + "]";
      fuzz::broken("a converted file does not hold the strings converted", detail);
    }
    const auto w = whole.converted.find(new_file(l, 1));
    check(w != whole.converted.end() && w->second.strings == it->second.strings &&
              w->second.header == it->second.header,
          "the file loop converts its first file otherwise");
  }

  // Batches change where records end, nothing else.
  const Outcome batched = convert(l, 300, std::nullopt);
  // Which refusal comes first may differ (a batch is written, and so its name checked, before
  // a later batch's string is found too long); whether the run completes may not.
  check((batched.message == msg::complete) == (whole.message == msg::complete),
        "a batched conversion ends otherwise", batched.message + " | " + whole.message);
  if (whole.message == msg::complete && l.kind->drawing) {
    check(batched.converted.size() == whole.converted.size(),
          "a batched conversion writes other files");
    for (const auto& [name, c] : whole.converted) {
      const auto it = batched.converted.find(name);
      check(it != batched.converted.end() && same_strings(it->second.strings, c.strings) &&
                it->second.header == c.header,
            "a batched conversion writes other strings", name);
    }
  }

  // A disk failure: the run ends with it, and the drives keep what they held (checked by
  // convert itself).
  std::string all;
  for (const std::string& f : l.old_files) all += f;
  const fuzz::FaultPlan plan = fuzz::fault_plan(
      all, {platform::Operation::open, platform::Operation::read, platform::Operation::write,
            platform::Operation::close, platform::Operation::rename});
  const Outcome faulted = convert(l, options & 8 ? 300 : conversion_batch_bytes, plan);
  if (!faulted.failure) {
    check((faulted.message == msg::complete) == (whole.message == msg::complete),
          "a run the fault never reached ends otherwise", faulted.message);
  }
  return 0;
}
