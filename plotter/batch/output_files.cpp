// The output files of a batch run, through the one file writer.
#include "plotter/batch/output_files.h"

namespace quillet::plotter {

std::string write_failure_text(const platform::HostFailure& failure) {
  std::string text = "cannot write " + failure.path;
  if (failure.error_number != 0) text += ": " + platform::reason_text(failure.error_number);
  return text;
}

bool OutputFiles::write(const std::filesystem::path& out, const std::string& bytes,
                        std::string& error) {
  try {
    // The writer joins writers_ only once all its bytes are appended; if that throws, it is
    // destroyed here and the earlier writers stay as they were.
    auto writer = std::make_unique<platform::FileWriter>(out, platform::WriteTarget::named_output);
    writer->append(bytes);
    writers_.push_back(std::move(writer));
    return true;
  } catch (const platform::HostFailure& failure) {
    error = write_failure_text(failure);
    return false;
  }
}

bool OutputFiles::commit(std::string& error) {
  std::vector<platform::FileWriter*> all;
  // The pointers are only borrowed: writers_ keeps ownership, and is not emptied afterwards, so an
  // OutputFiles serves one commit.
  for (const auto& w : writers_) all.push_back(w.get());
  try {
    platform::commit_together(all);
    return true;
  } catch (const platform::HostFailure& failure) {
    // The failure's own path tells which of the files could not be placed.
    error = write_failure_text(failure);
    return false;
  }
}

}  // namespace quillet::plotter
