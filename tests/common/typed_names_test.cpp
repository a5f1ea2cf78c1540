// Names as the user types them, through the name entry and on to the file they name: each one
// finds its file, reads like a missing one, or meets a drive that is not ready, for reading and
// for writing alike; no typed name ends the program with a failure of another kind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "common/drawing_file_io.h"
#include "common/framework.h"
#include "common/name_entry.h"
#include "platform/failure.h"
#include "platform/fake/fake_host.h"
#include "tests/common/test_traits.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
namespace key = platform::key;

// Every entry under the default drive: a file by its bytes, anything else by what it is.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (e.is_symlink()) {
      out[rel] = "link";
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      out[rel] = e.is_directory() ? "directory" : "other";
    }
  }
  return out;
}

// The drives as a user may have them: files holding their own names, a directory, a FIFO and
// a device where a drawing could be.
struct Workspace {
  platform::FakeHost fake;
  Workspace() {
    for (const char* f : {"A/HOUSE.P01", "B/house.p01", "A/AB\\CD.P01"}) fake.write_file(f, f);
    const fs::path a = fake.root() / "A";
    fs::create_directory(a / "DIR.P01");
    EXPECT_EQ(::mkfifo((a / "PIPE.P01").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", a / "NULL.P01");
  }

  // The name entry of the program with `keys` and Enter typed at row 22, column 62.
  NameEntry type(ProgramKind kind, NameSetup& setup, std::string_view keys) {
    for (char c : keys) fake.input.key(std::string(1, c));
    fake.input.key(key::enter);
    Framework fw{fake.host(), traits_of(kind)};
    fake.screen.locate(22, 62);
    fake.screen.show_cursor(true);
    return enter_name(fw, setup);
  }

  // What reading the path gives: the first record of the file read (the file's own name), or
  // "missing", or the kind of failure.
  std::string read(const std::string& path) {
    try {
      const std::vector<std::string> records = read_all_records(fake.drives, path, 255);
      if (records.empty()) return "missing";
      return records[0].substr(0, records[0].find(' '));
    } catch (const platform::HostFailure& f) {
      return platform::to_string(f.kind);
    }
  }

  // What writing the path does: the files it changed or made, or the kind of failure (and
  // whatever it changed all the same).
  std::string write(const std::string& path) {
    const auto before = tree(fake.root());
    std::string outcome;
    try {
      write_drawing_file(fake.drives, path, "", {"NEWDRAWING"});
    } catch (const platform::HostFailure& f) {
      outcome = platform::to_string(f.kind);
    }
    for (const auto& [name, content] : tree(fake.root())) {
      auto was = before.find(name);
      if (was == before.end() || was->second != content) outcome += " " + name;
    }
    return outcome.empty() ? "nothing" : outcome;
  }
};

TEST(TypedNames, EachFindsItsFileReadsAsMissingOrMeetsADriveThatIsNotReady) {
  // Should an open wait on the FIFO, the alarm ends the test instead of hanging it.
  ::alarm(20);
  const struct {
    const char* what;
    const char* keys;
    const char* entry;  // as the name entry gives it back
    const char* drive;  // the drawing drive afterwards
    const char* read;   // page row file 01 read
    const char* write;  // page row file 01 written
    const char* remembered = "OLDNAME ";
    ProgramKind program = ProgramKind::plotter;
  } cases[] = {
      {"plain name", "HOUSE", "HOUSE   ", "A:", "A/HOUSE.P01", " A/HOUSE.P01"},
      {"small letters", "house", "house   ", "A:", "A/HOUSE.P01", " A/HOUSE.P01"},
      {"other drive, small", "b:HOUSE", "HOUSE   ", "b:", "B/house.p01", " B/house.p01"},
      {"backslash inside", "AB\\CD", "AB\\CD   ", "A:", "A/AB\\CD.P01", " A/AB\\CD.P01"},
      {"backslash alone", "\\", "\\       ", "A:", "missing", " A/\\.P01"},
      {"brackets and bar", "<>|~", "<>|~    ", "A:", "missing", " A/<>|~.P01"},
      {"drive alone", "B:", "OLDNAME ", "B:", "missing", " B/OLDNAME.P01"},
      {"digit drive", "1:HOUSE", "HOUSE   ", "1:", "not_ready", "not_ready"},
      {"sign drive", "!:X", "X       ", "!:", "not_ready", "not_ready"},
      {"backslash drive", "\\:X", "X       ", "\\:", "not_ready", "not_ready"},
      {"letter without directory", "Q:HOUSE", "HOUSE   ", "Q:", "not_ready", "not_ready"},
      {"a directory", "DIR", "DIR     ", "A:", "missing", "not_ready"},
      {"a FIFO", "PIPE", "PIPE    ", "A:", "missing", "not_ready"},
      {"a device", "NULL", "NULL    ", "A:", "missing", "not_ready"},
      // What the name entry falls back on: a damaged control record's name, and the menu
      // program's empty name while a conversion is set up.
      {"remembered name leaves the drive", "B:", "..      ", "B:", "missing", "not_ready",
       "..      "},
      {"conversion set up, drive alone", "B:", "", "B:", "missing", "not_ready", "OLDNAME ",
       ProgramKind::menu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    NameSetup setup;
    setup.remembered_drawing = c.remembered;
    setup.conversion_setup = c.program == ProgramKind::menu;
    const NameEntry typed = w.type(c.program, setup, c.keys);
    EXPECT_TRUE(w.fake.input.exhausted());
    EXPECT_EQ(typed.entry, c.entry);
    EXPECT_EQ(setup.drawing_drive, c.drive);
    const std::string path = page_row_path(setup.drawing_drive, typed.entry, "01");
    EXPECT_EQ(w.read(path), c.read) << path;
    EXPECT_EQ(w.write(path), c.write) << path;
  }
  ::alarm(0);
}

}  // namespace
}  // namespace quillet
