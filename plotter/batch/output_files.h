// The output files of a batch run, put in place together or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillet::plotter {

// The output files of a run, each written whole under a temporary name beside its target and
// renamed over it only when every one of them was written, so a failed run leaves none.
class OutputFiles {
 public:
  ~OutputFiles();
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  // Writes `bytes` for `out` under a temporary name (a target that is no regular file is kept
  // to be written straight through at commit). False with `error` set when it cannot.
  bool write(const std::filesystem::path& out, const std::string& bytes, std::string& error);
  // Puts every file in place; false with `error` set when one cannot be.
  bool commit(std::string& error);

 private:
  struct Pending {
    std::filesystem::path tmp;
    std::filesystem::path out;
  };
  std::vector<Pending> pending_;
  struct Direct {
    std::filesystem::path out;
    std::string bytes;
  };
  std::vector<Direct> direct_;
};

}  // namespace quillet::plotter
