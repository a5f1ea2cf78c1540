// Small helpers the fuzz targets share: an invariant check that aborts, and a reader that
// splits one fuzz input into option bytes and parts.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillet::fuzz {

// A broken invariant: say which, and abort so the fuzzer (or the replay driver) keeps the input.
[[noreturn]] inline void broken(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz invariant broken: %s", what);
  if (!detail.empty()) {
    std::fputs(" [", stderr);
    for (const char c : detail.substr(0, 400)) {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x20 && u < 0x7f && c != '\\') {
        std::fputc(c, stderr);
      } else {
        std::fprintf(stderr, "\\x%02x", u);
      }
    }
    std::fputs("]", stderr);
  }
  std::fputs("\n", stderr);
  std::abort();
}

inline void check(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) broken(what, detail);
}

// A fresh directory for the files of one target, removed with everything in it at exit. In
// memory (/dev/shm) where the host has it: the disk layer syncs every file it replaces, and on
// a real disk that costs more than everything else a target does. libFuzzer and a crash end
// the process without running destructors, so the directories of processes that are gone are
// removed when the next one starts (the process id is part of the name).
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    remove_stale(base);
    std::string pattern =
        (base / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) broken("cannot make a scratch directory");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  static constexpr std::string_view prefix = "quillet-fuzz-";

  static void remove_stale(const std::filesystem::path& base) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(prefix)) continue;
      const std::string pid =
          name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
      if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code ignored;
      if (!std::filesystem::exists("/proc/" + pid, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
      }
    }
  }

  std::filesystem::path path_;
};

// Points the temporary directory (TMPDIR, which platform::TempDir and so FakeHost use) at
// /dev/shm where the host has it, once per process: a target that makes a fake host per input
// spends most of its time creating and removing directories on a real disk otherwise.
inline void temporary_files_in_memory() {
  static const bool done = [] {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
    return true;
  }();
  (void)done;
}

// Takes option bytes from the front of an input and cuts the rest into parts.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  // The next byte (0 once the input is used up).
  std::uint8_t byte() {
    if (bytes_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }
  // The next two bytes as a little-endian number.
  std::uint16_t word() {
    const std::uint16_t low = byte();
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>(low | high << 8);
  }
  // The next `n` bytes (fewer at the end).
  std::string_view take(std::size_t n) {
    const std::string_view part = bytes_.substr(0, n);
    bytes_.remove_prefix(part.size());
    return part;
  }
  // A share of what is left: fraction / 256 of it.
  std::string_view take_share(std::uint8_t fraction) {
    return take(bytes_.size() * fraction / 256);
  }
  std::string_view rest() {
    const std::string_view r = bytes_;
    bytes_ = {};
    return r;
  }
  std::size_t left() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

}  // namespace quillet::fuzz
