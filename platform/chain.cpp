// Common storage through the environment, and chaining by exec of a program found by name.
#include "platform/chain.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/failure.h"

// Hands a byte string to another program through an environment variable and replaces the running
// process with that program. chain() finds the executable, cuts and encodes the bytes, sets the
// variable, runs the callback and calls execve, in that order. The started program gets the bytes
// back with take_common_storage(), which also clears the variable. Hexadecimal is needed because
// an environment value cannot hold a NUL byte.
extern char** environ;

namespace quillet::platform {

namespace fs = std::filesystem;

namespace {

// Gives 0-15, or -1 for any other character, which the decoder tests for as a negative value.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// The regular-file test matters because directories usually carry execute permission too. stat
// follows symbolic links, so a link to an executable counts.
bool is_runnable(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The runnable file in `dir` named `name` without regard to case: the exact name first, then
// the first such name in sorted order.
fs::path find_in(const fs::path& dir, std::string_view name) {
  // Joining an empty directory with the name would give a relative path and so search the current
  // directory.
  if (dir.empty()) return {};
  fs::path exact = dir / std::string(name);
  if (is_runnable(exact)) return exact;
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
  if (!d) return {};
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d.get())) {
    if (same_ignoring_case(e->d_name, name)) names.emplace_back(e->d_name);
  }
  // readdir promises no order, so sorting makes the choice repeatable when names differ only in
  // case.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (is_runnable(dir / n)) return dir / n;
  }
  return {};
}

}  // namespace

std::string decode_common_storage(std::string_view hex) {
  // An odd length leaves half a byte. The limit counts decoded bytes, so up to 510 digits pass.
  if (hex.size() % 2 != 0 || hex.size() / 2 > common_storage_limit) return {};
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = hex_digit(hex[i]);
    int lo = hex_digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return {};
    // For "4a" the digits are 4 and 10, giving 4 * 16 + 10 = 74, the letter J.
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

std::string encode_common_storage(std::string_view bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Where char is signed, a byte above 127 would be negative and index outside the digits; as
    // unsigned, 0xE9 gives 14 and 9, hence "E9".
    auto b = static_cast<unsigned char>(c);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::string take_common_storage() {
  const char* value = std::getenv(common_storage_variable);
  // Copied before unsetenv, which may invalidate the pointer getenv returned.
  std::string hex = value != nullptr ? std::string(value) : std::string();
  // Whatever it held, nothing this program starts inherits it.
  ::unsetenv(common_storage_variable);
  return decode_common_storage(hex);
}

fs::path running_program_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An empty result makes find_in find nothing there, so lookup is left with the default drive.
  if (ec) return {};
  return exe.parent_path();
}

ExecChainer::ExecChainer(fs::path default_dir, fs::path program_dir, void (*before_exec)())
    : default_dir_(std::move(default_dir)),
      program_dir_(std::move(program_dir)),
      before_exec_(before_exec) {}

fs::path ExecChainer::find_program(std::string_view name) const {
  // The length 2 is explicit so that the NUL counts as one of the characters searched for; a plain
  // literal would end before it.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return {};
  }
  fs::path found = find_in(default_dir_, name);
  // Only the package's own two programs are also looked for beside the running one: the other
  // programs of the package live on the default drive, and a host has programs of its own
  // (print) beside an installed quillet.
  if (found.empty() &&
      (same_ignoring_case(name, "QUILLET") || same_ignoring_case(name, "QUILPEN"))) {
    found = find_in(program_dir_, name);
  }
  return found;
}

void ExecChainer::chain(std::string_view name, std::string_view common) {
  fs::path program = find_program(name);
  if (program.empty()) {
    report_failure(
        HostFailure{FailureKind::file_not_found, Operation::chain, std::string(name), ENOENT});
  }
  // Cut before encoding, since the decoder discards an overlong value whole instead of shortening
  // it.
  if (common.size() > common_storage_limit) common = common.substr(0, common_storage_limit);
  const std::string hex = encode_common_storage(common);
  if (::setenv(common_storage_variable, hex.c_str(), 1) != 0) {
    report_failure(
        HostFailure{FailureKind::device_fault, Operation::chain, program.string(), errno});
  }
  if (before_exec_ != nullptr) before_exec_();
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  ::execve(path.c_str(), argv, environ);
  // Saved at once, because unsetenv may change errno. This point is reached only if execve failed.
  const int error_number = errno;
  ::unsetenv(common_storage_variable);
  // The default covers refusals such as EACCES or ENOEXEC; only a read error and lack of memory or
  // argument space are told apart.
  FailureKind kind = FailureKind::file_not_found;
  if (error_number == EIO) kind = FailureKind::media_error;
  if (error_number == ENOMEM || error_number == E2BIG) kind = FailureKind::device_fault;
  report_failure(HostFailure{kind, Operation::chain, path, error_number});
}

}  // namespace quillet::platform
