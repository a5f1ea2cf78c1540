// The FILE CONVERSION MENU and the conversion step.
#include "menu/conversion/conversion_menu_screen.h"

#include "common/drawing_file.h"
#include "common/frame.h"
#include "common/name_entry.h"
#include "common/prompts.h"
#include "common/touch.h"
#include "menu/menu_traits.h"

namespace quillet::menu {

namespace {

constexpr std::string_view invalid_option = "***ERROR - INVALID OPTION SELECTED, TRY AGAIN";

void print_at(Framework& fw, int row, int col, std::string_view text) {
  fw.screen().locate(row, col);
  fw.screen().print(text);
}

// The count must not be negative: the cast would turn it into an enormous length.
void blank(Framework& fw, int row, int col, int count) {
  print_at(fw, row, col, std::string(static_cast<std::size_t>(count), ' '));
}

void show_now(Framework& fw, std::string_view message) {
  fw.set_message(message);
  show_message(fw);
}

enum class Step { old_file, new_file };

// The two prompts: the file to convert, then the name of the converted file.
void enter_paths(Framework& fw, FileConversion& c, const ConversionKind& kind,
                 CurrentNames current) {
  NameSetup& names = fw.names();
  auto& screen = fw.screen();
  Step step = Step::old_file;
  for (;;) {
    // Printing the block leaves the cursor just after it, and the prompt below carries on from
    // there without a locate of its own.
    print_at(fw, 22, 3, std::string(1, full_block));
    names.kind = kind.drawing ? EntryKind::drawing : EntryKind::template_name;
    const bool old_step = step == Step::old_file;
    std::string_view prompt;
    if (kind.drawing) {
      prompt = old_step ? " PLEASE ENTER THE DRAWING TO BE CONVERTED  =                     "
                        : " PLEASE ENTER A NAME FOR THE CONVERTED DRAWING  =                ";
    } else {
      prompt = old_step ? " PLEASE ENTER THE TEMPLATE TO BE CONVERTED =                     "
                        : " PLEASE ENTER A NAME FOR THE CONVERTED TEMPLATE =                ";
    }
    screen.print(prompt, true);
    std::string& path = old_step ? c.old_path : c.new_path;
    path.clear();
    // These columns lie one blank past the equals sign. The prompt starts in column 4, so the
    // sign, its 44th or 49th character, stands in column 47 or 52.
    screen.locate(22, old_step ? 49 : 54);
    screen.show_cursor(true);
    // The setup is shared through the framework, so the flag is raised for this one entry and
    // lowered at once.
    names.conversion_setup = true;
    const NameEntry entry = enter_name(fw, names);
    names.conversion_setup = false;
    std::string name = entry.entry;
    if (name.empty()) {
      if (old_step) {
        name = kind.drawing ? current.drawing : current.template_name;
      } else {
        // An empty answer reuses the old file's name: characters 3 to 10 skip the drive letter and
        // colon, so B:BUILDING.P01 gives BUILDING.
        name = std::string(chars_at(c.old_path, 3, 8));
      }
    }
    blank_message_line(fw);
    // The converted file takes the name formed here, whether or not the conversion succeeds.
    if (kind.drawing) {
      current.drawing = blank_filled_name(name);
      path = file_path(names.drawing_drive, name, ".P01");
    } else {
      current.template_name = blank_filled_name(name);
      path =
          file_path(names.template_drive, name, old_step ? kind.old_extension : kind.new_extension);
    }
    if (old_step) {
      // The 25 columns hold the 11 characters of the caption and a 14-character path such as
      // B:BUILDING.P01. Blanking them first keeps the tail of a longer earlier path from showing.
      blank(fw, 4, 10, 25);
      print_at(fw, 4, 10, "OLD FILE = " + path);
      step = Step::new_file;
      continue;
    }
    blank(fw, 4, 44, 25);
    print_at(fw, 4, 44, "NEW FILE = " + path);
    // Never over the input: the host files are compared, so "b:house" against "B:HOUSE", or
    // two drive letters on one folder, are the same drawing.
    if (kind.drawing && same_host_file(fw.host().drives, c.old_path, c.new_path)) {
      show_now(fw, conversion_messages::same_name);
      continue;
    }
    return;
  }
}

}  // namespace

Place file_conversion_menu(Framework& fw, FileConversion& c, std::int16_t& held_choice,
                           CurrentNames names) {
  // A conversion broken off by a failure can lead back here with its output unfinished; closing
  // drops that output before a new run starts.
  c.engine.close_all_files();
  // Marking the next file as the first decides how a missing file is reported: not found at the
  // start of a run, but a normal end after at least one page row.
  c.engine.set_up_run();
  print_at(fw, 2, 24, "      FILE CONVERSION MENU          ");
  for (const ConversionKind& kind : conversion_kinds) {
    print_at(fw, kind.menu_row, 10, std::string(1, full_block) + std::string(kind.option_text));
  }
  print_at(fw, 22, 3, "SELECT ONE OF THE ABOVE OPTIONS. (R)eturn TO MAIN MENU");
  // Shows the message the previous conversion left, since conversion_step only sets it.
  show_message(fw);
  for (;;) {
    platform::KeyText answer;
    while (!poll(fw, answer, touch::conversion_menu, held_choice)) {
    }
    blank_message_line(fw);
    if (answer == "R" || answer == "r") {
      c.engine.empty_drawing_record_buffer();
      blank_option_rows(fw, 4, 18, 2);
      return Place::main_menu_over_screen;
    }
    // The size is tested first, so answer[0] is read only when there is exactly one character.
    if (answer.size() != 1 || answer[0] < '1' || answer[0] > '4') {
      show_now(fw, invalid_option);
      continue;
    }
    c.kind = answer[0] - '0';
    // The kind chosen last, by key or by touch, is what a touch off the options repeats.
    held_choice = static_cast<std::int16_t>(c.kind);
    break;
  }
  const ConversionKind& kind = conversion_kind(c.kind);
  print_at(fw, 2, 24, kind.heading);
  blank_option_rows(fw, 4, 18, 2);
  NameSetup& setup = fw.names();
  setup.listing = listing_for_option(6, c.kind);
  setup.kind = kind.drawing ? EntryKind::drawing : EntryKind::template_name;
  offer_directory(fw, setup);
  // Both paths must be in c before the conversion step, which takes them from there.
  enter_paths(fw, c, kind, names);
  conversion_step(fw, c);
  return Place::conversion_menu;
}

void conversion_step(Framework& fw, FileConversion& c) {
  confirm_or_cancel(fw);
  blank(fw, 22, 3, 77);
  if (both_drives_a(fw.names())) wait_for_data_diskette(fw);
  // Shown before the call below, which returns only when the whole run has ended.
  show_now(fw, conversion_messages::in_progress);
  // The page row digits advance in c's own paths. With P01 and P02 on disk, the loop converts
  // both, finds P03 missing and stops, leaving old_path naming P03.
  convert_files(c.engine, c.kind, c.old_path, c.new_path);
  blank(fw, 4, 1, 80);
  // The 1120 blanks make 14 rows of 80 columns, rows 6 to 19.
  blank(fw, 6, 1, 1120);
  // Only a completed conversion is steady; refusals and a drawing not found take the ordinary
  // message.
  if (c.engine.message_steady()) {
    fw.set_steady_message(c.engine.message());
  } else {
    fw.set_message(c.engine.message());
  }
}

}  // namespace quillet::menu
