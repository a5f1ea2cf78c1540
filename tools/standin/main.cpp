// quillet_standin: a stand-in, for the demo, for the package's programs outside this system
// (ROVEVAV the drawing editor, PRINT the printing program, CREATE the template program).
// Installed under one of those names in the default drive, it shows in words the control
// record QUILLET handed it and, on any key, chains back to QUILLET with the same record.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/control_record.h"
#include "platform/chain.h"
#include "platform/terminal/terminal_host.h"

namespace {

using namespace quillet;

// Works on its own copy and changes only ASCII a to z; digits, dots and other bytes pass through
// as they are.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Matches the whole name exactly, so it must already be in capitals; a name with an extension gets
// the general phrase.
std::string what_it_stands_for(const std::string& name) {
  if (name == "ROVEVAV") return "THE DRAWING EDITOR";
  if (name == "PRINT") return "THE PRINTING PROGRAM";
  if (name == "CREATE") return "THE TEMPLATE PROGRAM";
  return "A PROGRAM OF THE PACKAGE";
}

// A field as a reader sees it: NUL bytes as blanks, the blank fill removed.
std::string shown(std::string_view record, record_layout::Field field) {
  std::string text = field_of(record, field);
  for (char& c : text) {
    // Not only NUL: each byte outside printable ASCII becomes a blank, so no control code from the
    // record reaches the screen.
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
  }
  // For a field of blanks only, the search gives npos, and npos + 1 wraps to 0: the whole text
  // goes, and callers read the empty result as nothing chosen. Leading blanks stay.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string or_none(const std::string& text) { return text.empty() ? "(none)" : text; }

void wait_for_key(platform::Host& host) {
  for (;;) {
    // The pen is polled only when no key has come; the key itself is dropped.
    if (!host.keyboard.read_key().empty() || host.pen.poll()) return;
    host.wait.idle();
  }
}

int stand_in(platform::Host& host, const std::string& name, const std::string& common) {
  namespace layout = record_layout;
  auto& screen = host.screen;
  screen.set_colours(7, 0);
  screen.clear();
  auto line = [&](int row, int col, const std::string& text) {
    screen.locate(row, col);
    screen.print(text);
  };
  const std::string title = "STAND-IN FOR " + name + ", " + what_it_stands_for(name);
  // Centres the title on 80 columns: for PRINT it has 40 characters, so it starts at 41 - 20 = 21
  // and ends at 60.
  line(2, 41 - static_cast<int>(title.size()) / 2, title);
  line(4, 3, name + " is outside this system. This stand-in of the demo shows what QUILLET");
  line(5, 3, "handed over in the control record, and goes back to QUILLET with it.");
  const std::string printer = shown(common, layout::printer_number);
  const std::string chosen = shown(common, layout::chosen_plotter);
  const std::string model = shown(common, layout::model_in_use);
  const struct {
    const char* label;
    std::string value;
  } rows[] = {
      {"DRAWING", shown(common, layout::drawing_drive) + shown(common, layout::drawing_name)},
      {"TEMPLATE", shown(common, layout::template_drive) + shown(common, layout::template_name)},
      {"PRINTER", printer.empty() || printer == "0" ? "(none chosen)" : "menu number " + printer},
      {"PLOTTER", chosen.empty() ? "(none chosen)" : "menu number " + chosen},
      {"MODEL IN USE", or_none(model)},
      {"COMM PORT", or_none(shown(common, layout::comm_port))},
      {"SCREEN", shown(common, layout::colour_flag) == "1" ? "white on blue" : "white on black"},
  };
  // Seven rows two apart fill 8 to 20; an eighth would land on the prompt at 22.
  int row = 8;
  for (const auto& r : rows) {
    // Dots pad the label to 16, so values line up at column 27: DRAWING has 7 letters and gets 9
    // dots. A label longer than 16 would make the unsigned count wrap.
    line(row, 10,
         std::string(r.label) + std::string(16 - std::string(r.label).size(), '.') + " " + r.value);
    row += 2;
  }
  line(22, 3, "PRESS ANY KEY (OR CLICK) TO GO BACK TO QUILLET");
  wait_for_key(host);
  line(24, 3, "LOADING QUILLET");
  try {
    host.chainer.chain("QUILLET", common);
  } catch (const platform::HostFailure&) {
    // Starts where the loading message did and is longer, so it covers it fully.
    line(24, 3, "QUILLET CANNOT BE FOUND BESIDE THIS PROGRAM - PRESS ANY KEY TO END");
    wait_for_key(host);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int, char** argv) {
  // The installed file name picks the role, so one binary can play each program.
  const std::string name = upper(std::filesystem::path(argv[0]).filename().string());
  // Fetched before the terminal is set up, so a missing record is reported on plain stderr.
  const std::string common = platform::take_common_storage();
  if (common.empty()) {
    std::fprintf(stderr, "%s (a stand-in): start it from QUILLET, which hands it the record\n",
                 name.c_str());
    return 1;
  }
  return platform::run_on_terminal(
      name, [&](platform::Host& host) { return stand_in(host, name, common); });
}
