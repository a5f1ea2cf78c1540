// The quilview command line: arguments, files, and the report on standard error.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::viewer {

// Runs "quilview STREAM [--dialect hpgl|dmpl] [--pens LIST] [--out FILE]" with args (without
// the program name). STREAM "-" reads standard input (in); --out - writes the SVG to out; the
// default output is STREAM with its extension replaced by ".svg". Returns the exit status:
// 0 done (skipped input is reported on err, not an error), 1 a file could not be read or
// written, or the stream is empty or draws nothing (no picture is written then), 2 wrong
// arguments (message and usage on err).
//
// The files go through `files`: the program gives the project's one file writer there (the
// picture written to a temporary file and renamed into place, the target's permissions kept,
// a link's file replaced); the defaults read and write plainly, for tests.
struct QuilviewFiles {
  // Reads the stream at `path` into `bytes`; "" when read, else the reason in plain words.
  std::function<std::string(const std::string& path, std::string& bytes)> read;
  // Writes the picture; "" when written, else the reason.
  std::function<std::string(const std::string& path, const std::string& bytes)> write;
  // Whether two paths name the same host file (the picture must never replace the stream).
  std::function<bool(const std::string& a, const std::string& b)> same_file;
};
QuilviewFiles plain_quilview_files();

int run_quilview(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, std::string_view version,
                 const QuilviewFiles& files = plain_quilview_files());

// STREAM with its extension (if any, after the last "/") replaced by ".svg".
std::string default_svg_path(std::string_view stream_path);

}  // namespace quillet::viewer
