// The quilview command line: arguments, files, and the report on standard error.
#pragma once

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
int run_quilview(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, std::string_view version);

// STREAM with its extension (if any, after the last "/") replaced by ".svg".
std::string default_svg_path(std::string_view stream_path);

}  // namespace quillet::viewer
