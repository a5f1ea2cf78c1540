// quilconvert: the menu program's resolution conversion from the command line, one drawing or
// template, or every one of a folder. The same engine, the same files and bytes as the FILE
// CONVERSION MENU; the message the menu would show is the last line of standard output.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace quillet::menu {

struct QuilconvertOptions {
  int kind = 0;                                   // 1 to 4
  std::string old_name;                           // --old
  std::optional<std::string> new_name;            // --new (default: the old name)
  std::optional<std::filesystem::path> data_dir;  // stands for drive B
  std::optional<std::filesystem::path> out_dir;   // where converted files go (default: drive B)
  bool all = false;
};

struct QuilconvertArgs {
  enum class Action { convert, help, version, error } action = Action::convert;
  QuilconvertOptions options;
  std::string error;  // for Action::error
};

QuilconvertArgs parse_quilconvert_args(const std::vector<std::string>& args);
std::string quilconvert_usage();

// The message the menu program shows for a failure it handles while converting.
std::string conversion_failure_message(const platform::HostFailure& failure);

// The whole program: 0 for "FILE CONVERSION COMPLETE" (every file of --all), 1 for a refusal
// or failure, 2 for wrong arguments.
int quilconvert_main(int argc, char** argv, const char* version);

}  // namespace quillet::menu
