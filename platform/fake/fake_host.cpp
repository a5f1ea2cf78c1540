// The fake host and its temporary directory.
#include "platform/fake/fake_host.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "platform/pc_charset.h"

namespace quillet::platform {

namespace fs = std::filesystem;

// Builds a host whose disk is a real temporary directory and whose other devices are fakes. The
// drive directories exist before the drives are constructed, and the fault injector is attached
// last, so its rules and counts see only operations made after that. The file helpers go straight
// to the host's file system and not through the drives, so they neither trip fault rules nor count
// as events. Removing a diskette is a rename of the drive's directory.
TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "quillet-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so templ holds the real name only after this
  // call.
  if (mkdtemp(templ.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + templ);
  }
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, as an exception leaving a
  // destructor would end the program.
  fs::remove_all(path_, ec);
}

namespace {
fs::path make_drive(const fs::path& root, const char* name) {
  fs::create_directories(root / name);
  return root / name;
}
}  // namespace

FakeHost::FakeHost()
    : drives(dir_.path(),
             {{'A', make_drive(dir_.path(), "A")}, {'B', make_drive(dir_.path(), "B")}}),
      handler_before_(installed_failure_handler()) {
  faults.attach(drives);
}

FakeHost::~FakeHost() { install_failure_handler(handler_before_); }

Host FakeHost::host() {
  // One ScriptedInput fills three places, so keys, touches and waits are drawn from the same queue
  // and keep their scripted order.
  return Host{screen, input, input, clock, input, drives, chainer, ports, &title};
}

void FakeHost::write_file(std::string_view relative, std::string_view bytes) const {
  fs::path p = file(relative);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + p.string());
}

std::optional<std::string> FakeHost::read_file(std::string_view relative) const {
  std::ifstream in(file(relative), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FakeHost::file_exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(file(relative), ec);
}

namespace {
fs::path aside(const fs::path& dir) {
  // Drive A's directory becomes ".A-out" beside it, so the move stays within one parent directory.
  return dir.parent_path() / ("." + dir.filename().string() + "-out");
}
}  // namespace

void FakeHost::take_out_diskette(char letter) {
  fs::path dir = drives.drive_dir(letter);
  // A second removal finds no directory and does nothing, so the contents set aside stay as they
  // are.
  if (!dir.empty() && fs::exists(dir)) fs::rename(dir, aside(dir));
}

void FakeHost::put_back_diskette(char letter) {
  fs::path dir = drives.drive_dir(letter);
  if (dir.empty() || fs::exists(dir)) return;
  if (fs::exists(aside(dir))) {
    fs::rename(aside(dir), dir);
  } else {
    // With nothing set aside, the drive comes back as an empty diskette.
    fs::create_directories(dir);
  }
}

std::string FakeHost::screen_dump() const {
  std::string out;
  for (int r = 1; r <= TextScreen::rows; ++r) {
    out += pc_text_to_utf8(screen.row_text(r));
    out += '\n';
  }
  return out;
}

}  // namespace quillet::platform
