// quilview: draws a captured plotter stream as SVG (see viewer/quilview_cli.h). The picture is
// written through the project's one file writer.
#include <iostream>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/file_writer.h"
#include "viewer/quilview_cli.h"

int main(int argc, char** argv) {
  namespace platform = quillet::platform;
  quillet::viewer::QuilviewFiles files = quillet::viewer::plain_quilview_files();
  files.write = [](const std::string& path, const std::string& bytes) -> std::string {
    try {
      platform::write_file_replacing(path, bytes, platform::WriteTarget::named_output);
      return "";
    } catch (const platform::HostFailure& failure) {
      return failure.error_number != 0 ? platform::reason_text(failure.error_number)
                                       : std::string(platform::to_string(failure.kind));
    }
  };
  files.same_file = [](const std::string& a, const std::string& b) {
    return platform::same_host_file(a, b);
  };
  // Ctrl-C, SIGTERM or a hang-up while the picture is written leaves no temporary file.
  platform::remove_temporary_files_on_signals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return quillet::viewer::run_quilview(args, std::cin, std::cout, std::cerr, QUILLET_VERSION,
                                       files);
}
