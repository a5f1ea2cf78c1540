// Name and page entry with its per-key checks, the directory offer and listing, and the
// data-disk prompts.
#include "common/name_entry.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/failure_rules.h"
#include "common/frame.h"
#include "common/program.h"
#include "common/prompts.h"
#include "platform/failure.h"

namespace quillet {

namespace listing {
namespace {
constexpr ListPattern drawing_patterns[] = {{ListDrive::drawing, "*.P01"}};
constexpr ListPattern template_patterns[] = {{ListDrive::template_drive, "*.DGM"},
                                             {ListDrive::template_drive, "*.CLR"}};
constexpr ListGroup drawing_groups[] = {{drawing_patterns}};
constexpr ListGroup template_groups[] = {{template_patterns}};
constexpr ListGroup drawing_and_template_groups[] = {{drawing_patterns}, {template_patterns}};
}  // namespace

const ListingPlan drawings{drawing_groups};
const ListingPlan drawings_and_templates{drawing_and_template_groups};
const ListingPlan templates{template_groups};

}  // namespace listing

namespace {

constexpr std::string_view invalid_character = "INVALID CHARACTER ENTERED ";
constexpr std::string_view no_extension =
    "DO NOT INCLUDE A FILE EXTENSION WHEN ENTERING A DRAWING NAME";
constexpr std::string_view too_long = "DRAWING NAME CANNOT EXCEED 8 CHARACTERS";
constexpr std::string_view bad_range = "INVALID FROM/TO RANGE ENTERED - TRY AGAIN";

constexpr int listing_first_row = 6;
constexpr int listing_last_row = 19;
constexpr int listing_field = 16;
constexpr int listing_fields = 80 / listing_field;

bool is_drive_a(const std::string& drive) { return drive == "A:" || drive == "a:"; }

// The characters a drawing name may hold: what the old file names allowed, less "." and ":".
bool name_character(unsigned char c) {
  return c == 33 || (c >= 35 && c <= 41) || c == 45 || (c >= 48 && c <= 57) || c == 60 || c == 62 ||
         (c >= 64 && c <= 90) || c == 92 || (c >= 94 && c <= 126);
}

struct KeyCheck {
  bool deleting = false;
  bool rejected = false;
};

// Checks one key against the entry so far; sets the pending message of a refused key. In page
// mode the deleting keys delete without a message, and an extended key other than Left is
// refused as an invalid character like in name mode (its check comes before the digit check).
KeyCheck check_key(Framework& fw, const platform::KeyText& key, const std::string& entry,
                   EntryMode mode) {
  KeyCheck check;
  auto reject = [&](std::string_view message) {
    check.rejected = true;
    fw.set_message(message);
  };
  const auto length = entry.size();
  if (key.size() != 1) {
    if (platform::scan_code(key) == 75) {
      check.deleting = true;
    } else {
      reject(invalid_character);
    }
    return check;
  }
  const auto c = static_cast<unsigned char>(key[0]);
  if (c == 8) {
    check.deleting = true;
  } else if (mode == EntryMode::page) {
    if (c < '0' || c > '9' || length >= 2 || std::stoi(entry + key) > 99) reject(bad_range);
  } else if (c == '.') {
    reject(no_extension);
  } else if (c == ':' && length == 1) {
    // A drive prefix: accepted at once.
  } else if (length >= 8 && !(length < 10 && entry[1] == ':')) {
    reject(too_long);
  } else if (!name_character(c)) {
    reject(invalid_character);
  }
  return check;
}

// A drive prefix to its drive, the cut to 8 and the blank fill; a drive alone gives the
// remembered name (or "" while a conversion is set up).
void normalise(NameEntry& result, NameSetup& setup) {
  std::string& entry = result.entry;
  const bool template_entry = setup.kind == EntryKind::template_name;
  if (entry.size() >= 2 && entry[1] == ':') {
    (template_entry ? setup.template_drive : setup.drawing_drive) = entry.substr(0, 2);
    entry.erase(0, 2);
    result.length -= 2;
  }
  if (result.length > 8) {
    entry.resize(8);
    result.length = 8;
  }
  if (result.length <= 0) {
    result.length = 0;
    if (setup.conversion_setup) {
      entry.clear();
    } else {
      entry = template_entry ? setup.remembered_template : setup.remembered_drawing;
    }
  } else {
    entry.resize(8, ' ');
  }
}

void blank_work_rows(platform::TextScreen& screen) {
  for (int row = listing_first_row; row <= listing_last_row; ++row) blank_run(screen, row, 1, 80);
}

// F2 during the entry: the data diskette when the drives ask for it, then the listing, and the
// cursor back where the next character goes.
void directory_request(Framework& fw, const NameSetup& setup, int input_row, int input_col) {
  auto& screen = fw.screen();
  switch (fw.traits().directory_request) {
    case DirectoryRequest::ask_while_prompt_unlisted:
      if (!fw.directory_listed()) {
        screen.show_cursor(false);
        blank_run(screen, 8, 9, 70);
        wait_for_data_diskette(fw);
      }
      break;
    case DirectoryRequest::blank_and_ask_each_time:
      screen.show_cursor(false);
      blank_work_rows(screen);
      if (both_drives_a(setup)) wait_for_data_diskette(fw);
      break;
  }
  show_message(fw);
  list_directory(fw, setup);
  screen.locate(input_row, input_col);
  screen.show_cursor(true);
}

// The first touch area of the program that holds the touch, if any.
std::optional<EntryTouchAction> entry_touch_action(const Framework& fw, platform::Touch touch,
                                                   EntryMode mode) {
  for (const EntryTouch& area : fw.traits().entry_touches) {
    if (touch.row < area.first_row || touch.row > area.last_row || touch.col < area.first_col ||
        touch.col > area.last_col) {
      continue;
    }
    if (area.action == EntryTouchAction::directory && mode != EntryMode::name) continue;
    return area.action;
  }
  return std::nullopt;
}

// The names of one group: each pattern in turn until one finds nothing or fails.
// A failure of a listing goes to the program's rules like any other; for the listing steps
// they continue at one of the framework's listing places, which end the group (the template
// listing goes on) or the whole listing.
void list_group(Framework& fw, const NameSetup& setup, const ListGroup& group,
                std::vector<std::vector<std::string>>& found) {
  for (const ListPattern& pattern : group.patterns) {
    const bool drawings = pattern.drive == ListDrive::drawing;
    const DuringStep during(drawings ? steps::list_drawing_files : steps::list_template_files);
    std::vector<std::string> names = fw.host().drives.list(
        (drawings ? setup.drawing_drive : setup.template_drive) + std::string(pattern.wildcard));
    if (names.empty()) break;
    found.push_back(std::move(names));
  }
}

// Waits for the next key of the entry, running the clock and the program's touch areas; F2 in
// name mode (or its touch area) asks for the directory and the wait goes on. nullopt when a
// touch ends the entry; the touch that answers R has made the entry "R" then.
std::optional<platform::KeyText> next_entry_key(Framework& fw, const NameSetup& setup,
                                                EntryMode mode, std::string& entry, int input_row,
                                                int input_col) {
  auto& host = fw.host();
  for (;;) {
    update_clock(fw);
    const std::optional<platform::Touch> touch = host.pen.poll();
    const std::optional<EntryTouchAction> action =
        touch ? entry_touch_action(fw, *touch, mode) : std::nullopt;
    if (action == EntryTouchAction::finish_with_r) entry = "R";
    if (action == EntryTouchAction::finish || action == EntryTouchAction::finish_with_r) {
      return std::nullopt;
    }
    if (action == EntryTouchAction::directory) directory_request(fw, setup, input_row, input_col);
    platform::KeyText key = host.keyboard.read_key();
    if (key == platform::key::f2 && mode == EntryMode::name) {
      directory_request(fw, setup, input_row, input_col);
      continue;
    }
    if (!key.empty()) return key;
    if (!touch) host.wait.idle();
  }
}

}  // namespace

bool both_drives_a(const NameSetup& setup) {
  return is_drive_a(setup.drawing_drive) && is_drive_a(setup.template_drive);
}

NameEntry enter_name(Framework& fw, NameSetup& setup, EntryMode mode) {
  auto& screen = fw.screen();
  NameEntry result;
  std::string& entry = result.entry;
  for (;;) {
    const int input_row = screen.cursor_row();
    const int input_col = screen.cursor_col();
    const std::optional<platform::KeyText> key =
        next_entry_key(fw, setup, mode, entry, input_row, input_col);
    if (!key || *key == platform::key::enter) break;

    const KeyCheck check = check_key(fw, *key, entry, mode);
    int col = input_col;
    if (check.deleting && !entry.empty()) col = std::max(1, col - 1);
    show_message(fw);
    screen.locate(input_row, col);
    screen.show_cursor(true);
    if (check.deleting) {
      if (!entry.empty()) entry.pop_back();
      screen.print(" ");
      screen.locate(input_row, col);
    } else if (!check.rejected) {
      entry += *key;
      screen.print(*key);
    }
  }
  // The length is taken when the entry ends, however it ends, so a touch that finishes the
  // entry counts its last character too.
  result.length = static_cast<int>(entry.size());

  screen.show_cursor(false);
  if (fw.traits().entry_finish_blanks_message) blank_message_line(fw);
  if (mode == EntryMode::name && result.length > 0) normalise(result, setup);
  return result;
}

void offer_directory(Framework& fw, NameSetup& setup) {
  if (!both_drives_a(setup)) {
    list_directory(fw, setup);
    return;
  }
  if (fw.traits().offer_resets_listed) fw.set_directory_listed(false);
  auto& screen = fw.screen();
  screen.locate(8, 9);
  screen.print(std::string(1, full_block) +
               " PRESS F2 - FUNCTION KEY TWO FOR A DIRECTORY OF YOUR DATA DRIVE");
}

void list_directory(Framework& fw, const NameSetup& setup) {
  auto& screen = fw.screen();
  fw.set_directory_listed(true);
  blank_work_rows(screen);
  screen.locate(listing_first_row, 1);

  std::vector<std::vector<std::string>> patterns;
  continues_after(FrameworkPlace::directory_listing_ended, [&] {
    for (const ListGroup& group : setup.listing.groups) {
      continues_after(FrameworkPlace::drawing_listing_ended,
                      [&] { list_group(fw, setup, group, patterns); });
    }
  });

  // Lay the names out in fields, each pattern from the start of a row.
  std::vector<std::vector<std::string>> rows;
  std::size_t total = 0;
  for (const auto& names : patterns) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i % listing_fields == 0) rows.emplace_back();
      rows.back().push_back(names[i]);
      ++total;
    }
  }
  const auto row_count = static_cast<std::size_t>(listing_last_row - listing_first_row + 1);
  if (rows.size() > row_count) {
    rows.resize(row_count);
    std::size_t shown = 0;
    for (const auto& row : rows) shown += row.size();
    // The last field tells how many names did not fit, itself included.
    auto& last = rows.back();
    if (last.size() == static_cast<std::size_t>(listing_fields)) {
      last.back() = "+" + std::to_string(total - shown + 1) + " MORE";
    } else {
      last.push_back("+" + std::to_string(total - shown) + " MORE");
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t f = 0; f < rows[r].size(); ++f) {
      screen.locate(listing_first_row + static_cast<int>(r),
                    1 + static_cast<int>(f) * listing_field);
      screen.print(std::string_view(rows[r][f]).substr(0, listing_field - 1));
    }
  }
}

void wait_for_data_diskette(Framework& fw) {
  auto& screen = fw.screen();
  screen.locate(24, 13);
  screen.print(std::string(1, full_block) + std::string(fw.traits().data_diskette_prompt));
  const platform::KeyText key = wait_for_key_or_touch(fw, TouchArea{11, 25, 6, 24});
  if (fw.traits().data_diskette_esc_cancels) cancel_on_esc(fw, key);
}

void check_data_disk(Framework& fw, const NameSetup& setup) {
  auto& screen = fw.screen();
  const std::string& drive =
      setup.kind == EntryKind::template_name ? setup.template_drive : setup.drawing_drive;
  blank_message_line(fw);
  screen.locate(24, 13);
  screen.print(std::string(1, full_block) + " BE SURE YOUR DATA DISK IS IN DRIVE " +
               (drive.empty() ? std::string(" ") : drive.substr(0, 1)) + " THEN PRESS ANY KEY");
  cancel_on_esc(fw, wait_for_key_or_touch(fw, TouchArea{22, 24, 2, 14}));
}

}  // namespace quillet
