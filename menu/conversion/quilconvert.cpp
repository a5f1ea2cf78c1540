// quilconvert: arguments, the conversion of one name or of a whole folder, messages, status.
#include "menu/conversion/quilconvert.h"

#include <unistd.h>

#include <iostream>

#include "common/drawing_file.h"
#include "menu/conversion/conversion_engine.h"
#include "platform/disk.h"
#include "platform/file_writer.h"

namespace quillet::menu {

namespace fs = std::filesystem;

namespace {

// The converted files go to this drive when --out names a folder.
constexpr char out_drive_letter = 'O';

// Tests a name before it becomes part of a path: 1 to 8 printable ASCII characters without a
// blank. With ".", "/", "\" and ":" refused, a name cannot bring its own extension, folder or
// drive letter. Lower case passes unchanged.
bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 127 || c == '.' || c == '/' || c == '\\' || c == ':' || c == '*' ||
        c == '?') {
      return false;
    }
  }
  return true;
}

// Two spellings of one folder, such as "B" and "./B", compare equal once made canonical. The weak
// form also accepts paths whose last parts do not exist, and the error codes keep both calls from
// throwing. When either fails, the answer rests on the host file test alone.
bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ec1, ec2;
  const fs::path ca = fs::weakly_canonical(a, ec1);
  const fs::path cb = fs::weakly_canonical(b, ec2);
  return (!ec1 && !ec2 && ca == cb) || platform::same_host_file(a, b);
}

// What one conversion reports: the text for standard output, and whether it counts as done for the
// exit status and the --all total.
struct Outcome {
  std::string message;
  bool complete = false;
};

// One conversion as the menu runs it once both names are entered.
Outcome convert_one(platform::Drives& drives, const ConversionKind& kind,
                    const std::string& old_name, const std::string& new_name,
                    std::string_view new_drive) {
  std::string old_path = file_path("B:", old_name, kind.old_extension);
  std::string new_path = file_path(new_drive, new_name, kind.new_extension);
  // Tested before the engine is built, so a refused pair of names starts no run.
  if (same_host_file(drives, old_path, new_path)) {
    return {std::string(conversion_messages::same_name), false};
  }
  // A fresh engine for each call: under --all no run state passes from one file to the next. The
  // set-up comes before convert_files, as the run relies on it.
  ConversionEngine engine(drives);
  engine.set_up_run();
  try {
    convert_files(engine, kind.number, old_path, new_path);
  } catch (const platform::HostFailure& failure) {
    // The exception leaves convert_files midway, so the engine's files are closed here before the
    // caller goes on to the next name. The host's details go to standard error, and the menu's
    // wording goes back as the outcome.
    engine.close_all_files();
    std::cerr << "quilconvert: " << platform::describe(failure) << "\n";
    return {conversion_failure_message(failure), false};
  }
  // A run can also end without an exception and still not be complete, so success is read from the
  // engine's message: any text other than the complete one counts as a failure.
  return {engine.message(), engine.message() == conversion_messages::complete};
}

}  // namespace

// The name length, the kinds and the exit statuses in this text restate what the parser and
// quilconvert_main do, so a change there belongs here too.
std::string quilconvert_usage() {
  return "usage: quilconvert --kind 1-4 --old NAME [--new NAME] [--data DIR] [--out DIR]\n"
         "       quilconvert --kind 1-4 --all --out DIR [--data DIR]\n"
         "       quilconvert --help | --version\n"
         "\n"
         "Converts a drawing or a template between medium and high resolution, as the FILE\n"
         "CONVERSION MENU of QUILLET does: the same files, the same bytes. The message the\n"
         "menu would show is the last line of standard output.\n"
         "  --kind N     1 medium drawing to high, 2 high drawing to medium,\n"
         "               3 medium template (.CLR) to high (.DGM), 4 high template to medium\n"
         "  --old NAME   the drawing or template to convert (at most 8 characters)\n"
         "  --new NAME   the name of the converted one (default: the old name)\n"
         "  --data DIR   the directory standing for the data drive B\n"
         "               (default: $QUILLET_DRIVE_B, else B in the current directory)\n"
         "  --out DIR    where the converted files go (default: the data drive)\n"
         "  --all        every drawing (or template of the kind's old extension) of the data\n"
         "               drive under its own name into --out, another folder\n"
         "Only page row files (.P01, .P02, ...) and template files are written; text files\n"
         "and files of the new name beyond those converted are left as they are.\n"
         "Exit status: 0 FILE CONVERSION COMPLETE, 1 a refusal or a failure, 2 wrong arguments.\n";
}

// Reads the arguments from left to right and stops at the first error, --help or --version,
// whichever comes first. A repeated option keeps its last value. Rules that span several options
// wait until the loop is over, so their order does not matter.
QuilconvertArgs parse_quilconvert_args(const std::vector<std::string>& args) {
  QuilconvertArgs r;
  const auto error = [&r](std::string text) {
    r.action = QuilconvertArgs::Action::error;
    r.error = std::move(text);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    // Splits at the first "=" only: "--data=a=b" gives "--data" and the value "a=b".
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    if (arg == "--help" || arg == "-h") {
      r.action = QuilconvertArgs::Action::help;
      return r;
    }
    if (arg == "--version") {
      r.action = QuilconvertArgs::Action::version;
      return r;
    }
    if (arg == "--all") {
      if (value) return error("--all takes no value");
      r.options.all = true;
      continue;
    }
    if (arg != "--kind" && arg != "--old" && arg != "--new" && arg != "--data" && arg != "--out") {
      return error("unknown argument " + args[i]);
    }
    // Without "=", the next argument is the value whatever it looks like, and the extra step of i
    // keeps it from being read as an option.
    if (!value) {
      if (i + 1 >= args.size()) return error(arg + " needs a value");
      value = args[++i];
    }
    if (arg == "--kind") {
      // The length test comes first, so an empty value from "--kind=" never has its first
      // character read.
      if (value->size() != 1 || (*value)[0] < '1' || (*value)[0] > '4') {
        return error("--kind is 1, 2, 3 or 4, not " + *value);
      }
      r.options.kind = (*value)[0] - '0';
    } else if (arg == "--old" || arg == "--new") {
      if (!valid_name(*value)) {
        return error(*value +
                     " is no drawing or template name (1 to 8 characters, no blank, "
                     "\".\", \":\", \"/\", \"\\\", \"*\" or \"?\")");
      }
      (arg == "--old" ? r.options.old_name : r.options.new_name.emplace()) = *value;
    } else if (value->empty()) {
      return error(arg + " needs a directory");
    } else if (arg == "--data") {
      r.options.data_dir = *value;
    } else {
      r.options.out_dir = *value;
    }
  }
  // 0 can only mean that no --kind was given, since the loop accepts 1 to 4.
  if (r.options.kind == 0) return error("--kind is missing");
  if (r.options.all) {
    if (!r.options.old_name.empty() || r.options.new_name) {
      return error("--all converts every file under its own name: no --old or --new");
    }
    // Only the presence of --out is checked here. Whether it differs from the data drive is tested
    // in quilconvert_main, once drive B is known; that test dereferences out_dir and relies on
    // this check.
    if (!r.options.out_dir) return error("--all needs --out, a folder other than the data drive");
  } else if (r.options.old_name.empty()) {
    return error("--old is missing");
  }
  return r;
}

std::string conversion_failure_message(const platform::HostFailure& failure) {
  switch (failure.kind) {
    case platform::FailureKind::disk_full:
      return std::string(conversion_messages::out_of_space);
    case platform::FailureKind::write_protected:
      return "DISK IN DEFAULT DRIVE IS WRITE PROTECTED";
    case platform::FailureKind::not_ready:
    case platform::FailureKind::media_error:
      return "DISK NOT READY, CORRECT THEN RETRY";
    default:
      return platform::describe(failure);
  }
}

int quilconvert_main(int argc, char** argv, const char* version) {
  const QuilconvertArgs parsed = parse_quilconvert_args({argv + 1, argv + argc});
  switch (parsed.action) {
    case QuilconvertArgs::Action::help:
      std::cout << quilconvert_usage();
      return 0;
    case QuilconvertArgs::Action::version:
      std::cout << "quilconvert " << version << "\n";
      return 0;
    case QuilconvertArgs::Action::error:
      std::cerr << "quilconvert: " << parsed.error << "\n\n" << quilconvert_usage();
      return 2;
    case QuilconvertArgs::Action::convert:
      break;
  }
  // Set before the first conversion can write anything.
  platform::remove_temporary_files_on_signals();
  const QuilconvertOptions& o = parsed.options;
  const ConversionKind& kind = conversion_kind(o.kind);
  platform::Drives drives = platform::Drives::from_environment();
  // Comes after the environment has been read, so --data wins over it.
  if (o.data_dir) drives.set_drive_dir('B', *o.data_dir);
  std::string new_drive = "B:";
  if (o.out_dir) {
    // A folder named for the converted files is made when it is not there yet.
    std::error_code ec;
    fs::create_directories(*o.out_dir, ec);
    drives.set_drive_dir(out_drive_letter, *o.out_dir);
    new_drive = std::string(1, out_drive_letter) + ":";
  }

  if (!o.all) {
    const Outcome outcome =
        convert_one(drives, kind, o.old_name, o.new_name.value_or(o.old_name), new_drive);
    std::cout << outcome.message << "\n";
    return outcome.complete ? 0 : 1;
  }

  // Compared with the folder drive B really has, whether it came from --data or the environment.
  // Every file keeps its name under --all, so one shared folder would make source and target meet.
  if (same_folder(drives.drive_dir('B'), *o.out_dir)) {
    std::cerr << "quilconvert: --all needs --out, a folder other than the data drive\n\n"
              << quilconvert_usage();
    return 2;
  }
  std::vector<std::string> names;
  try {
    // All names are collected before the first conversion. The cut at the last "." turns
    // "PLAN.CLR" into "PLAN", and convert_one adds the extensions again.
    for (const std::string& file : drives.list("B:*" + std::string(kind.old_extension))) {
      names.push_back(file.substr(0, file.rfind('.')));
    }
  } catch (const platform::HostFailure& failure) {
    std::cerr << "quilconvert: " << platform::describe(failure) << "\n";
    std::cout << conversion_failure_message(failure) << "\n";
    return 1;
  }
  // Progress is shown only on a terminal, so redirected error output holds no control sequences.
  const bool show_progress = isatty(STDERR_FILENO) == 1;
  int converted = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (show_progress) {
      // "\r" goes back to the start of the line and "\033[K" clears what a longer name before it
      // left behind.
      std::cerr << "\rquilconvert: " << names[i] << " (" << i + 1 << " of " << names.size()
                << ")\033[K" << std::flush;
    }
    // A failed conversion does not end the loop; it is only left out of the count.
    const Outcome outcome = convert_one(drives, kind, names[i], names[i], new_drive);
    if (show_progress) std::cerr << "\r\033[K" << std::flush;
    std::cout << names[i] << ": " << outcome.message << "\n";
    if (outcome.complete) ++converted;
  }
  const char* items = kind.drawing ? "drawings" : "templates";
  std::cout << converted << " of " << names.size() << " " << items << " converted\n";
  // A folder with no matching file gives "0 of 0" and status 0.
  return converted == static_cast<int>(names.size()) ? 0 : 1;
}

}  // namespace quillet::menu
