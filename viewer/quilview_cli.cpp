// The quilview command line: reads a captured plotter stream and writes its SVG picture.
#include "viewer/quilview_cli.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "viewer/viewer.h"

namespace quillet::viewer {

namespace {

constexpr std::string_view usage_text =
    "usage: quilview STREAM [--dialect hpgl|dmpl] [--pens LIST] [--out FILE]\n"
    "Draws a captured plotter stream (HP-GL or DM/PL) as an SVG picture of the sheet.\n"
    "  STREAM            the stream file, or - for standard input\n"
    "  --dialect D       hpgl or dmpl (default: recognised from the content)\n"
    "  --pens LIST       pen colours, comma-separated (default: "
    "black,red,green,blue,magenta,cyan,orange,brown)\n"
    "  --out FILE        the SVG file, - for standard output (default: STREAM with .svg)\n"
    "  --help, --version\n";

int usage_error(std::ostream& err, std::string_view message) {
  err << "quilview: " << message << "\n" << usage_text;
  return 2;
}

}  // namespace

std::string default_svg_path(std::string_view stream_path) {
  const std::size_t slash = stream_path.find_last_of('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = stream_path.find_last_of('.');
  std::string path(stream_path);
  // A leading dot names a hidden file, not an extension.
  if (dot != std::string_view::npos && dot > name_start) path.resize(dot);
  return path + ".svg";
}

int run_quilview(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, std::string_view version) {
  std::optional<std::string> stream_path;
  std::optional<std::string> out_path;
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg.resize(arg.find('='));
    }
    if (arg == "--help" || arg == "-h") {
      out << usage_text;
      return 0;
    }
    if (arg == "--version") {
      out << "quilview " << version << "\n";
      return 0;
    }
    if (arg == "--dialect" || arg == "--pens" || arg == "--out") {
      if (!value) {
        if (i + 1 >= args.size()) return usage_error(err, arg + " needs a value");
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
    if (!out_path) out_path = "-";
  } else {
    std::ifstream file(*stream_path, std::ios::binary);
    if (!file) {
      err << "quilview: cannot read " << *stream_path << "\n";
      return 1;
    }
    stream.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
      err << "quilview: cannot read " << *stream_path << "\n";
      return 1;
    }
  }

  const Rendering rendering = render_svg(stream, options);
  const std::string target = out_path ? *out_path : default_svg_path(*stream_path);
  if (target == "-") {
    out << rendering.svg;
    out.flush();
    if (!out) {
      err << "quilview: cannot write the picture to standard output\n";
      return 1;
    }
  } else {
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << rendering.svg;
    file.close();
    if (!file) {
      err << "quilview: cannot write " << target << "\n";
      return 1;
    }
  }
  err << "quilview: " << dialect_name(rendering.dialect) << " stream, " << rendering.skipped
      << " item(s) skipped" << (target == "-" ? std::string() : ", wrote " + target) << "\n";
  for (const std::string& note : rendering.notes) err << "quilview:   " << note << "\n";
  return 0;
}

}  // namespace quillet::viewer
