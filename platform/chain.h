// Common storage across a chain, and starting another program of the package by name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillet::platform {

// Common storage is at most this many bytes (a string of the old system).
inline constexpr std::size_t common_storage_limit = 255;

// The environment variable that carries common storage to a chained program.
inline constexpr const char* common_storage_variable = "QUILLET_COMMON";

// Reads QUILLET_COMMON (hexadecimal bytes) and removes it from the environment; absent, not
// valid hexadecimal or longer than the limit reads as empty.
std::string take_common_storage();
// Decodes a QUILLET_COMMON value by the rules above (two digits a byte, either case).
std::string decode_common_storage(std::string_view hex);
// Two capital hexadecimal digits a byte.
std::string encode_common_storage(std::string_view bytes);

// The directory of the running program's executable (empty when the host will not say).
std::filesystem::path running_program_dir();

// Starts another program of the package. chain() ends the running program on success (the
// real one does not return; a fake may, and the program then ends itself); on failure it
// reports through report_failure (file_not_found when there is no such program).
class Chainer {
 public:
  virtual ~Chainer() = default;
  // Hands `common` to the program `name` ("QUILPEN", "QUILLET", ...).
  virtual void chain(std::string_view name, std::string_view common) = 0;
};

// The real one: the executable whose file name matches `name` without regard to case, in the
// default drive and then, for QUILLET and QUILPEN only, in the running program's directory
// (never on PATH; the package's other programs only in the default drive), exec'd with
// QUILLET_COMMON set. `before_exec` puts the terminal back in a sane state; it runs only once
// the program has been found. Common storage longer than the limit is cut to it. When the exec
// itself fails, QUILLET_COMMON is removed again and the failure reported (file_not_found for a
// file that cannot be run).
class ExecChainer : public Chainer {
 public:
  ExecChainer(std::filesystem::path default_dir, std::filesystem::path program_dir,
              void (*before_exec)() = nullptr);
  void chain(std::string_view name, std::string_view common) override;
  // The executable that chain(name) would start, or empty when there is none (also for a name
  // holding a separator or NUL, or "." or "..").
  std::filesystem::path find_program(std::string_view name) const;

 private:
  std::filesystem::path default_dir_, program_dir_;
  void (*before_exec_)();
};

}  // namespace quillet::platform
