// The output files of a batch run.
#include "plotter/batch/output_files.h"

#include <fstream>
#include <system_error>

namespace quillet::plotter {

OutputFiles::~OutputFiles() {
  std::error_code ignored;
  for (const Pending& p : pending_) std::filesystem::remove(p.tmp, ignored);
}
bool OutputFiles::write(const std::filesystem::path& out, const std::string& bytes,
                        std::string& error) {
  // A target that exists and is no regular file (a device, a pipe) is written straight
  // through: renaming over it would replace the device node itself.
  std::error_code kind_error;
  const std::filesystem::file_status status = std::filesystem::status(out, kind_error);
  if (!kind_error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    direct_.push_back({out, bytes});
    return true;
  }
  const std::filesystem::path tmp =
      out.string() + ".quilplot-tmp" + std::to_string(pending_.size() + 1);
  pending_.push_back({tmp, out});
  std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) error = "cannot write " + out.string();
  return static_cast<bool>(f);
}
bool OutputFiles::commit(std::string& error) {
  for (const Direct& d : direct_) {
    std::ofstream f(d.out, std::ios::binary);
    f.write(d.bytes.data(), static_cast<std::streamsize>(d.bytes.size()));
    f.close();
    if (!f) {
      error = "cannot write " + d.out.string();
      return false;
    }
  }
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    std::error_code ec;
    std::filesystem::rename(pending_[i].tmp, pending_[i].out, ec);
    if (ec) {
      error = "cannot write " + pending_[i].out.string();
      // The files already renamed are taken back: they belong to a failed run.
      for (std::size_t j = 0; j < i; ++j) std::filesystem::remove(pending_[j].out, ec);
      return false;
    }
  }
  pending_.clear();
  return true;
}

}  // namespace quillet::plotter
