// The batch plotter's command line.
#include "plotter/batch/quilplot_args.h"

namespace quillet::plotter {

namespace {

// Takes plain digits only, so "+5", "-1" and " 5" are refused, while "007" is read as 7. The limit
// of three characters keeps the value at 999 or less, so the sum cannot overflow.
std::optional<int> parse_int(const std::string& s, int low, int high) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  int v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "42" v goes from 0 to 4, then to 4 * 10 + 2 = 42.
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return std::nullopt;
  return v;
}

// The name becomes the stem of file names such as NAME.P01, so characters that would split a path,
// start an extension or act as a wildcard are refused.
bool valid_drawing_name(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // As an unsigned value, a byte above 127 is caught by the upper bound instead of appearing
    // negative; the lower bound takes out the blank and the control characters.
    if (u <= ' ' || u >= 127 || c == '.' || c == '/' || c == '\\' || c == ':' || c == '*' ||
        c == '?') {
      return false;
    }
  }
  return true;
}

// Judges only the form of the name; whether the port exists shows when open_port opens it. The
// numbered spellings must match the list there.
bool names_a_port(const std::string& port) {
  static const char* const numbered[] = {"1", "2", "COM1", "COM2", "com1", "com2", "Com1", "Com2"};
  for (const char* n : numbered) {
    if (port == n) return true;
  }
  // rfind with position 0 tests for a prefix. A device needs a slash in its name, so /dev/ttyUSB0
  // passes and a bare ttyUSB0 does not.
  return port.rfind("file:", 0) == 0 || port.find('/') != std::string::npos;
}

}  // namespace

std::string quilplot_usage() {
  return "usage: quilplot --drawing NAME [--data DIR] [--default DIR] [--model 1|2|3]\n"
         "                [--format 1-7] [--start-page N] [--paper A|B] [--out FILE]\n"
         "                [--svg FILE] [--port PORT]\n"
         "       quilplot --all [--data DIR] [--default DIR] --svg-dir OUT\n"
         "       quilplot --help | --version\n"
         "\n"
         "Plots a drawing as the plotter program sends it, every pen loaded when asked.\n"
         "  --drawing NAME    the drawing (at most 8 characters)\n"
         "  --data DIR        the directory standing for the data drive B\n"
         "                    (default: $QUILLET_DRIVE_B, else B in the default drive)\n"
         "  --default DIR     the default drive holding ITEXT.INT (default: here)\n"
         "  --model N         1 HP 7470A, 2 HP 7475A class, 3 DMP-40 (default 1)\n"
         "  --format N        the format menu option (default 1):\n"
         "                    1 one screen, 2 one screen rotated, 3 two screens,\n"
         "                    4 four screens, 5 four screens rotated, 6 six, 7 eight\n"
         "  --start-page N    the starting page, 1-99 (default 1)\n"
         "  --paper A|B       the paper key pressed on the format screen (models 2, 3)\n"
         "  --out FILE        where the plotter stream goes (default: standard output;\n"
         "                    - is standard output)\n"
         "  --svg FILE        also draw the stream as an SVG picture of the sheet, the pens\n"
         "                    in the drawing's colours (a white pen shows as light grey);\n"
         "                    - puts the picture, not the stream, on standard output\n"
         "  --port PORT       also send the stream to a plotter: 1 or COM1, 2 or COM2 (as\n"
         "                    $QUILLET_COM1/2 say), a serial device such as /dev/ttyUSB0\n"
         "                    (2400 baud, 7 data bits, space parity, waits for CTS), or\n"
         "                    file:PATH\n"
         "  --all             every drawing of the data drive, every page (one screen a\n"
         "                    sheet), drawn to SVG pictures in the drawing's colours\n"
         "  --svg-dir OUT     where --all puts the pictures and OUT/index.html, one section\n"
         "                    a drawing: name, resolution, palette, pages, text lines, and\n"
         "                    what could not be read\n";
}

// Reads the arguments from left to right and stops at the first fault, or at --help or --version,
// so what follows those is not looked at. An option given twice keeps its last value. Rules that
// involve several options wait until the loop is done, so their order on the command line does not
// matter.
QuilplotArgs parse_quilplot_args(const std::vector<std::string>& args) {
  QuilplotArgs r;
  bool have_drawing = false;
  // Marks the shared result as an error and returns a copy of it, so that each check can fail in a
  // single return statement.
  auto fail = [&](std::string message) {
    r.action = QuilplotArgs::Action::error;
    r.error = std::move(message);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      r.action = QuilplotArgs::Action::help;
      return r;
    }
    if (a == "--version") {
      r.action = QuilplotArgs::Action::version;
      return r;
    }
    // Only the bare word matches; --all=x goes on to the table of options with values and is
    // refused there as unknown.
    if (a == "--all") {
      r.options.all = true;
      continue;
    }
    std::string name = a;
    std::optional<std::string> value;
    // Splits at the first equals sign, so --out=a=b means the file a=b. With --out= the value is
    // present but empty, which is left to the option's own check and does not consume the next
    // argument.
    if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    static const char* const with_value[] = {"--drawing", "--data",       "--default", "--model",
                                             "--format",  "--start-page", "--paper",   "--out",
                                             "--svg",     "--port",       "--svg-dir"};
    bool known = false;
    for (const char* w : with_value) known = known || name == w;
    if (!known) return fail("unknown argument: " + a);
    if (!value) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      // The next argument is taken as it stands, even if it starts with a dash, which is how a
      // lone - reaches --out and --svg. Advancing i keeps the loop from reading it again as an
      // option.
      value = args[++i];
    }
    QuilplotOptions& o = r.options;
    if (name == "--drawing") {
      if (!valid_drawing_name(*value)) {
        return fail(
            "--drawing: a drawing name is 1 to 8 characters, without blanks, \".\", "
            "\":\", wildcards or path separators: " +
            *value);
      }
      o.drawing = *value;
      have_drawing = true;
    } else if (name == "--svg-dir") {
      if (value->empty()) return fail("--svg-dir needs a folder");
      o.svg_dir = *value;
    } else if (name == "--data") {
      if (value->empty()) return fail("--data needs a folder (the data drive B)");
      o.data_dir = *value;
    } else if (name == "--default") {
      if (value->empty()) return fail("--default needs a folder (the default drive)");
      o.default_dir = *value;
    } else if (name == "--out") {
      if (value->empty()) return fail("--out needs a file name");
      o.out = *value;
    } else if (name == "--port") {
      if (value->empty()) return fail("--port needs a port");
      // Checked here so that a mistyped port is refused before any plotting starts.
      if (!names_a_port(*value)) {
        return fail(*value + " is not a port: use 1, 2, COM1, COM2 or a device path");
      }
      o.port = *value;
    } else if (name == "--svg") {
      if (value->empty()) return fail("--svg needs a file name");
      o.svg = *value;
    } else if (name == "--model") {
      const auto v = parse_int(*value, 1, 3);
      if (!v) return fail("--model must be 1, 2 or 3: " + *value);
      o.model = *v;
    } else if (name == "--format") {
      const auto v = parse_int(*value, 1, 7);
      if (!v) return fail("--format must be 1 to 7: " + *value);
      o.format = *v;
    } else if (name == "--start-page") {
      const auto v = parse_int(*value, 1, 99);
      if (!v) return fail("--start-page must be 1 to 99: " + *value);
      o.start_page = *v;
    } else if (name == "--paper") {
      if (*value != "A" && *value != "a" && *value != "B" && *value != "b") {
        return fail("--paper must be A or B: " + *value);
      }
      // Clearing bit 0x20 makes an ASCII letter upper case: 'b' is 0x62 and becomes 0x42, 'B'.
      // This relies on the test above having let only the four letters through.
      o.paper = static_cast<char>((*value)[0] & ~0x20);
    }
  }
  if (r.options.all) {
    if (!r.options.svg_dir) return fail("--all needs --svg-dir OUT, the folder for the pictures");
    // The arguments are searched again because the model, format and starting page are plain
    // values in the options, which do not show whether they were given. Cutting at the equals sign
    // finds --format=2 as well as --format; without one, substr returns the whole argument.
    for (const std::string& a : args) {
      const std::string name = a.substr(0, a.find('='));
      for (const char* alone : {"--drawing", "--model", "--format", "--start-page", "--paper",
                                "--out", "--svg", "--port"}) {
        if (name == alone) {
          return fail(std::string(alone) +
                      " has no place with --all, which plots every drawing, every page, as "
                      "pictures");
        }
      }
    }
    // Returns ahead of the checks for a single plot, so --all needs no --drawing.
    return r;
  }
  if (r.options.svg_dir) return fail("--svg-dir goes with --all");
  if (!have_drawing) return fail("--drawing is required");
  // Only the pair clashes: either one alone may be -, and quilplot_main then writes just that one
  // to standard output.
  if (r.options.out && r.options.svg && *r.options.out == "-" && *r.options.svg == "-") {
    return fail("--out - and --svg - both ask for standard output: one of them, please");
  }
  // Tested after the loop, so --paper A --model 2 is accepted in either order. Without --model the
  // default model is what counts here, and by the usage text that is 1, so --paper alone is
  // refused.
  if (r.options.paper && r.options.model == 1) {
    return fail("--paper: model 1 takes 8 1/2 x 11 paper only (no paper choice)");
  }
  return r;
}

}  // namespace quillet::plotter
