// The output files of a batch run, put in place together: a failure never takes away an
// earlier file of any of their names unless its replacement was complete.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_writer.h"

namespace quillet::plotter {

class OutputFiles {
 public:
  // Writes `bytes` for `out` (an output named on the command line: a device or pipe is written
  // through, a link's file is replaced) under a temporary name. False with `error` set, with
  // the host's reason, when it cannot.
  bool write(const std::filesystem::path& out, const std::string& bytes, std::string& error);
  // Puts every file in place; false with `error` set when one cannot be.
  bool commit(std::string& error);

 private:
  std::vector<std::unique_ptr<platform::FileWriter>> writers_;
};

// "cannot write PATH: disk full" and the like.
std::string write_failure_text(const platform::HostFailure& failure);

}  // namespace quillet::plotter
