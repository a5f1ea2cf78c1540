// Fuzz target: any text as an old file name ("B:HOUSE   .P01") and as a listing pattern; a
// name typed by the user must never reach a host file outside its drive's directory.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/disk.h"
#include "platform/failure.h"

using namespace quillet;
using quillet::fuzz::check;

namespace {

// The member order matters: a, b and drives are initialised from dir, so it has to be declared
// first. The listing checks rely on files naming exactly what the constructor puts in B, while A
// stays empty.
struct Drive {
  fuzz::ScratchDir dir;
  std::filesystem::path a = dir.path() / "A";
  std::filesystem::path b = dir.path() / "B";
  platform::Drives drives{dir.path(), {{'A', a}, {'B', b}}};
  std::vector<std::string> files = {"HOUSE.P01", "house.t01", "SYSTEMS.CLR", "A.B.C", "NOEXT"};
  Drive() {
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    for (const std::string& f : files) std::ofstream(b / f) << "x";
  }
};

// Built on the first call and shared by later inputs. The checks only look names up and list them,
// so the directory keeps matching files.
Drive& drive() {
  static Drive d;
  return d;
}

void check_parse(std::string_view text) {
  const platform::OldPath parsed = platform::parse_old_path(text);
  const platform::OldDrive& drive = parsed.drive;
  // Each check is an implication: a drive of kind letter must hold A to Z, and one of kind
  // not_a_letter must not. Other kinds pass both.
  check(drive.kind != platform::OldDrive::Kind::letter ||
            (drive.letter >= 'A' && drive.letter <= 'Z'),
        "a drive letter that is no letter", text);
  check(drive.kind != platform::OldDrive::Kind::not_a_letter ||
            !(drive.letter >= 'A' && drive.letter <= 'Z'),
        "a letter taken for no drive", text);
  const std::string& name = parsed.name;
  // The length 2 is given because a plain literal would end at the NUL and leave it out of the
  // search. Refusing a leading point also rules out "." and "..".
  check(name.empty() || (name.front() != '.' &&
                         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos),
        "a name that leaves its drive", text);
}

void check_resolve(std::string_view text) {
  Drive& d = drive();
  std::filesystem::path host;
  try {
    host = d.drives.host_path(text);
  } catch (const platform::HostFailure& f) {
    // A drive that is not ready is the one host failure accepted here.
    check(f.kind == platform::FailureKind::not_ready, "resolving a name failed in another way",
          text);
    return;
  }
  if (host.empty()) {
    // No host file: it reads like a missing one and is refused for writing.
    check(platform::parse_old_path(text).name.empty(), "a good name resolved to nothing", text);
    check(!d.drives.exists(text), "a name of no host file exists", text);
    return;
  }
  const std::filesystem::path parent = host.parent_path();
  // The parent must equal one of the three directories exactly, so a path one level deeper fails
  // too. The scratch root counts because drives is built with it as well as with A and B.
  check(parent == d.dir.path() || parent == d.a || parent == d.b,
        "a name resolved outside the drives", host.string());
  const std::string leaf = host.filename().string();
  // The parent test alone would pass ".." inside B, whose parent is B although it leads out, so
  // the last part is tested as well.
  check(!leaf.empty() && leaf != "." && leaf != "..", "a name resolved to a directory",
        host.string());
}

void check_listing(std::string_view pattern, std::string_view name) {
  (void)platform::wildcard_match(pattern, name);
  // A name holding * or ? would act as a pattern, so matching itself is only demanded without
  // them.
  if (name.find_first_of("*?") == std::string_view::npos) {
    check(platform::wildcard_match(name, name), "a name without wildcards does not match itself",
          name);
  }
  Drive& d = drive();
  std::vector<std::string> listed;
  try {
    listed = d.drives.list("B:" + std::string(pattern));
  } catch (const platform::HostFailure&) {
    return;  // a pattern that names no file on the drive
  }
  check(listed.size() <= d.files.size(), "a listing holds more names than the drive", pattern);
  for (const std::string& n : listed) {
    bool known = false;
    for (std::string f : d.files) {
      // Listed names are expected in upper case, so the file house.t01 must appear as "HOUSE.T01".
      for (char& c : f) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      known = known || f == n;
    }
    check(known, "a listing names a file the drive does not hold", n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint8_t share = in.byte();
  // The first byte sets how the input is split between pattern and name. Both are parsed in full,
  // but only the name is resolved, and the listing sees at most 64 characters of each.
  const std::string_view pattern = in.take_share(share);
  const std::string_view name = in.rest();
  check_parse(name);
  check_parse(pattern);
  check_resolve(name);
  check_listing(pattern.substr(0, 64), name.substr(0, 64));
  return 0;
}
