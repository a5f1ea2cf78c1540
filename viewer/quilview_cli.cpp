// The quilview command line: reads a captured plotter stream and writes its SVG picture.
#include "viewer/quilview_cli.h"

#include <filesystem>

#include <array>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "viewer/hpgl_reader.h"
#include "viewer/viewer.h"

namespace quillet::viewer {

namespace {

// Turns one command line into one picture: run_quilview parses the arguments, loads the stream
// through the QuilviewFiles callbacks or from the given input, turns away blank or largely binary
// input, and hands the rest to render_svg. The picture is written only after something was drawn
// and the target is known to differ from the stream. Failures become a message on the error stream
// and an exit status, so a stage that fails returns at once. plain_quilview_files supplies the
// callbacks when the caller passes none.
constexpr std::string_view usage_text =
    "usage: quilview STREAM [--dialect hpgl|dmpl] [--pens LIST] [--out FILE]\n"
    "Draws a captured plotter stream (HP-GL or DM/PL) as an SVG picture of the sheet.\n"
    "  STREAM            the stream file, or - for standard input\n"
    "  --dialect D       hpgl or dmpl (default: recognised from the content)\n"
    "  --pens LIST       pen colours, comma-separated (default: "
    "black,red,green,blue,magenta,cyan,orange,brown)\n"
    "  --out FILE        the SVG file, - for standard output (default: STREAM with .svg)\n"
    "  --help, --version\n";

// The HP-GL commands, for --help, wrapped to lines of about 80.
std::string command_list(const std::vector<std::string_view>& names) {
  std::string out = "   ";
  std::size_t column = 3;
  for (std::string_view name : names) {
    // Each name is counted as three columns, a blank and two letters. Starting from 3, the 25th
    // name brings column to 78, and 78 + 3 exceeds 80, so the 26th opens a new line. Longer names
    // would overrun the width.
    if (column + 3 > 80) {
      out += "\n   ";
      column = 3;
    }
    out += " ";
    out += name;
    column += 3;
  }
  return out + "\n";
}

std::string help_text() {
  return std::string(usage_text) +
         "HP-GL commands drawn as a 7475A-class pen plotter draws them:\n" +
         command_list(hpgl_commands_drawn()) +
         "read and counted, changing nothing drawn (other character sets, pen thickness and\n"
         "width, the plotter's answers, paper handling):\n" +
         command_list(hpgl_commands_read_only()) +
         "Anything else is skipped and counted. Lettering is drawn in one stroke font for\n"
         "printable ASCII; the text of each label is kept as its title in the SVG.\n"
         "DM/PL: the commands the plotter program sends. Exit status: 0 drawn, 1 a file could\n"
         "not be read or written or the stream draws nothing, 2 wrong arguments.\n";
}

// Returns the exit status itself, so the argument loop can print the message and leave in one
// return statement.
int usage_error(std::ostream& err, std::string_view message) {
  err << "quilview: " << message << "\n" << usage_text;
  return 2;
}

// The share of bytes (in the first 64 KB) that no plotter stream holds: control characters
// other than tab, CR, LF, ETX and ESC, and bytes with the high bit set. Label text in another
// character set holds a few; a binary file is made of them.
double binary_share(std::string_view stream) {
  const std::string_view head = stream.substr(0, 65536);
  std::size_t binary = 0;
  for (const char c : head) {
    // Plain char may be signed; as unsigned char, a high-bit byte compares as 128 or more. DEL
    // (0x7f) counts as binary too.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\x03' && c != '\x1b') ||
        u >= 0x7f) {
      ++binary;
    }
  }
  // The test for an empty head avoids dividing zero by zero, whose NaN would make later
  // comparisons meaningless.
  return head.empty() ? 0 : static_cast<double>(binary) / static_cast<double>(head.size());
}

}  // namespace

std::string default_svg_path(std::string_view stream_path) {
  const std::size_t slash = stream_path.find_last_of('/');
  // A dot counts only inside the last path component. In "a.b/plot" the dot lies before
  // name_start, so the result is "a.b/plot.svg"; "x.tar.plt" loses only its last extension and
  // becomes "x.tar.svg".
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = stream_path.find_last_of('.');
  std::string path(stream_path);
  // A leading dot names a hidden file, not an extension.
  if (dot != std::string_view::npos && dot > name_start) path.resize(dot);
  return path + ".svg";
}

QuilviewFiles plain_quilview_files() {
  QuilviewFiles files;
  files.read = [](const std::string& path, std::string& bytes) -> std::string {
    std::error_code ec;
    // Some platforms let a directory be opened and fail only on reading, so it is refused by name
    // first. If the check itself fails, the error code keeps it from throwing and the open below
    // decides.
    if (std::filesystem::is_directory(path, ec)) return "is a directory";
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot be opened";
    // Read in blocks: a read error is a status here, never an exception out of the buffer.
    std::array<char, 65536> block{};
    // The last block is usually short: read() then reports failure, but gcount() still holds the
    // bytes that arrived. A file of 70000 bytes gives 65536, then 4464 with the end flag set, and
    // the loop stops after appending them.
    while (file.read(block.data(), block.size()) || file.gcount() > 0) {
      bytes.append(block.data(), static_cast<std::size_t>(file.gcount()));
      if (file.eof()) break;
    }
    // Tests bad() and not fail(), because reaching the end of the file also sets the fail bit. On
    // an error, bytes may already hold part of the file.
    if (file.bad()) return "read error";
    return "";
  };
  files.write = [](const std::string& path, const std::string& bytes) -> std::string {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    // Closing flushes the buffered bytes, so a late write failure shows in the stream state tested
    // next. A failed open stays visible there too.
    file.close();
    return file ? "" : "cannot be written";
  };
  files.same_file = [](const std::string& a, const std::string& b) {
    std::error_code ec;
    // With the error code, a failed comparison gives false instead of an exception. That is the
    // ordinary case of a target that does not exist yet.
    return std::filesystem::equivalent(a, b, ec);
  };
  return files;
}

int run_quilview(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, std::string_view version, const QuilviewFiles& files) {
  std::optional<std::string> stream_path;
  std::optional<std::string> out_path;
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    // Splits at the first "=", so "--pens=red,blue" becomes "--pens" with the value "red,blue".
    // The value must be copied before arg is cut short. A STREAM name containing "=" stays whole
    // unless it starts with "--".
    if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg.resize(arg.find('='));
    }
    if (arg == "--help" || arg == "-h") {
      out << help_text();
      return 0;
    }
    if (arg == "--version") {
      out << "quilview " << version << "\n";
      return 0;
    }
    if (arg == "--dialect" || arg == "--pens" || arg == "--out") {
      if (!value) {
        if (i + 1 >= args.size()) return usage_error(err, arg + " needs a value");
        // Takes the next argument whatever it looks like, which is what lets "--out -" name
        // standard output. Advancing i keeps it from being read again as STREAM.
        value = args[++i];
      }
      if (arg == "--dialect") {
        if (*value == "hpgl") {
          options.dialect = Dialect::hpgl;
        } else if (*value == "dmpl") {
          options.dialect = Dialect::dmpl;
        } else {
          return usage_error(err, "unknown dialect \"" + *value + "\" (hpgl or dmpl)");
        }
      } else if (arg == "--pens") {
        std::optional<std::vector<std::string>> pens = parse_pen_list(*value);
        if (!pens)
          return usage_error(err, "the pen list \"" + *value + "\" is not a list of colours");
        options.pens = std::move(*pens);
      } else {
        if (value->empty()) return usage_error(err, "--out needs a file name");
        out_path = *value;
      }
      continue;
    }
    // A value still set here belongs to an option that takes none or is unknown. The message uses
    // args[i] because arg may have lost its "=value" part. A lone "-" passes as STREAM.
    if (value || (arg.starts_with("-") && arg != "-")) {
      return usage_error(err, "unknown option " + args[i]);
    }
    if (stream_path) return usage_error(err, "only one STREAM, please");
    stream_path = arg;
  }
  if (!stream_path || stream_path->empty()) return usage_error(err, "no STREAM given");

  std::string stream;
  if (*stream_path == "-") {
    stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Standard input has no name to derive a file from, so the picture goes to standard output
    // unless --out was given.
    if (!out_path) out_path = "-";
  } else {
    const std::string reason = files.read(*stream_path, stream);
    if (!reason.empty()) {
      err << "quilview: cannot read " << *stream_path << ": " << reason << "\n";
      return 1;
    }
  }

  const std::string shown = *stream_path == "-" ? "the standard input" : *stream_path;
  if (stream.find_first_not_of(" \t\r\n") == std::string::npos) {
    err << "quilview: " << shown << " is empty: there is no plotter stream to draw\n";
    return 1;
  }
  // The limit is exclusive: 20 binary bytes in 200 give 0.1 and pass, while 30 give 0.15 and are
  // refused with "15%".
  if (const double share = binary_share(stream); share > 0.1) {
    err << "quilview: " << shown
        << " is not a plotter stream: " << static_cast<int>(std::lround(share * 100))
        << "% of its bytes are binary, not HP-GL or DM/PL text\n";
    return 1;
  }
  // Only a stream that can be one is drawn: the checks above cost nothing beside drawing.
  const Rendering rendering = render_svg(stream, options);
  if (!rendering.drawn) {
    err << "quilview: " << shown << " draws nothing on the sheet (" << rendering.skipped
        << " item(s) of it skipped): is it an HP-GL or DM/PL plotter stream?\n";
    for (const std::string& note : rendering.notes) err << "quilview:   " << note << "\n";
    return 1;
  }
  const std::string target = out_path ? *out_path : default_svg_path(*stream_path);
  // Catches the default name as well: STREAM "plot.svg" without --out yields "plot.svg" again. "-"
  // is not a path, so neither side is compared when it stands for a standard stream.
  if (target != "-" && *stream_path != "-" && files.same_file(target, *stream_path)) {
    err << "quilview: " << target << " is the stream itself: choose another --out\n";
    return 1;
  }
  if (target == "-") {
    out << rendering.svg;
    // Flushing before the test brings out a write error that would otherwise stay in the buffer
    // until after success was reported.
    out.flush();
    if (!out) {
      err << "quilview: cannot write the picture to standard output\n";
      return 1;
    }
  } else if (const std::string reason = files.write(target, rendering.svg); !reason.empty()) {
    err << "quilview: cannot write " << target << ": " << reason << "\n";
    return 1;
  }
  // The report goes to err even on success, so standard output holds nothing but the SVG when the
  // target is "-".
  err << "quilview: " << dialect_name(rendering.dialect) << " stream, " << rendering.skipped
      << " item(s) skipped"
      << (rendering.read_only > 0
              ? ", " + std::to_string(rendering.read_only) + " read that change nothing drawn"
              : std::string())
      << (target == "-" ? std::string() : ", wrote " + target) << "\n";
  for (const std::string& note : rendering.notes) err << "quilview:   " << note << "\n";
  return 0;
}

}  // namespace quillet::viewer
